// A window's icon in the tray: tooltip, icon by resource name, and its right-click menu.
#include <windows.h>

#include <shellapi.h>

#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {

NOTIFYICONDATAW Identity(const Window& w) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = w.hwnd;
  nid.uID = 1;
  return nid;
}

NOTIFYICONDATAW Filled(Window& w) {
  NOTIFYICONDATAW nid = Identity(w);
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = kTrayMessage;
  w.trayHandle = LoadIconNamed(w.trayIcon, GetSystemMetrics(SM_CXSMICON));
  nid.hIcon = w.trayHandle.get();
  lstrcpynW(nid.szTip, Wide(w.trayTooltip).c_str(), ARRAYSIZE(nid.szTip));
  return nid;
}

class PopupMenu {
 public:
  PopupMenu() : menu_(CreatePopupMenu()) {}
  ~PopupMenu() {
    if (menu_) DestroyMenu(menu_);
  }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  HMENU get() const { return menu_; }

 private:
  HMENU menu_;
};

}  // namespace

void TrayAdd(Window& w) {
  if (w.trayShown) return TrayUpdate(w);
  if (!w.hwnd) return;
  NOTIFYICONDATAW nid = Filled(w);
  w.trayShown = Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
  if (!w.trayShown) w.trayHandle.Reset();
}

void TrayUpdate(Window& w) {
  if (!w.trayShown) return;
  Icon previous = std::move(w.trayHandle);  // in use by the shell until the change is made
  NOTIFYICONDATAW nid = Filled(w);
  Shell_NotifyIconW(NIM_MODIFY, &nid);
}

// Wine: removing the last icon hides the tray's own window, which takes 2 s when the
// shell's process started while windows were still managed (no window manager on Xvfb).
void TrayRemove(Window& w) {
  if (!w.trayShown) return;
  NOTIFYICONDATAW nid = Identity(w);
  Shell_NotifyIconW(NIM_DELETE, &nid);
  w.trayShown = false;
  w.trayHandle.Reset();
}

void TrayMenu(Window& w) {
  if (w.def.trayMenu.empty()) return;
  PopupMenu menu;
  if (!menu.get()) return;
  UINT id = 0;
  for (const auto& item : w.def.trayMenu) {
    ++id;
    if (item.caption.empty()) AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    else AppendMenuW(menu.get(), MF_STRING, id, Wide(item.caption).c_str());
  }
  POINT at{};
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only if its window is in front.
  SetForegroundWindow(w.hwnd);
  UINT chosen = TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                               at.y, 0, w.hwnd, nullptr);
  PostMessageW(w.hwnd, WM_NULL, 0, 0);
  if (chosen >= 1 && chosen <= w.def.trayMenu.size()) RunAction(w.def.trayMenu[chosen - 1].action,
                                        w.def.name + " tray " + w.def.trayMenu[chosen - 1].caption);
}

}  // namespace kit
