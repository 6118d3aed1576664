/*
 * Defines a minimal Win1 through the kit, records the lSave argument of every GETPARAM call, and
 * drives modal windows from inside their own loops. DriveModal fills one shared Pending record and
 * starts two thread timers before calling open. Tick polls every 20 ms until the named window is
 * shown, then runs the action once, or gives up after 100 polls. Guard fires every 2 s and
 * releases the window if it is still defined, marking the drive as failed. SavePng copies the
 * window's screen area into a bitmap and writes it as a PNG through GDI+.
 */
#include "test_win1.h"

#include <windows.h>
#include <objidl.h>  // gdiplus needs it under WIN32_LEAN_AND_MEAN
#include <gdiplus.h>

#include "app/app.h"
#include "kit/kit.h"
#include "kit/window.h"
#include "testsupport.h"

// The settings store is not part of these tests: its saves are recorded.
void app::GETPARAM(bool lSave, const std::string&) { testwin1::SaveCalls().push_back(lSave); }

namespace testwin1 {

namespace {

// The one modal drive under way, shared by DriveModal, Tick and Guard; a nested DriveModal would
// overwrite it.
struct Pending {
  std::string window;
  std::function<void()> act;
  int ticks = 0;
  bool failed = false;
};
Pending& Waiting() {
  static Pending p;
  return p;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  Pending& p = Waiting();
  if (!p.act) return;
  // The action is moved out and cleared before it runs, so a tick that arrives while act() pumps
  // messages finds no action and does nothing.
  if (kit::IsDefined(p.window) && kit::IsVisible(p.window)) {
    auto act = std::move(p.act);
    p.act = nullptr;
    act();
  } else if (++p.ticks > 100) {
    p.act = nullptr;
    p.failed = true;
  }
}

// Releases a window the action left open, so a failing test cannot hang.
void CALLBACK Guard(HWND, UINT, UINT_PTR, DWORD) {
  Pending& p = Waiting();
  if (kit::IsDefined(p.window)) {
    p.failed = true;
    kit::Release(p.window);
  }
}

}  // namespace

std::vector<bool>& SaveCalls() {
  static std::vector<bool> calls;
  return calls;
}

void Ensure() {
  if (kit::IsDefined("Win1")) return;
  kit::WindowDef w;
  w.name = "Win1";
  w.title = "KDX Backup podataka";
  w.kind = kit::WindowKind::Child;
  w.width = 430;
  w.height = 460;
  w.trayIcon = "slika2";
  w.trayTooltip = "KDX Backup podataka v1.83";
  w.timers = {{"Timer1", 10000, true, [] { app::TASKER(""); }}};
  kit::ControlDef hour = kit::MakeControl(kit::ControlKind::TextBox, "Text11", "", 164, 32, 30, 20);
  hour.maxLength = 2;
  kit::ControlDef minute = kit::MakeControl(kit::ControlKind::TextBox, "Text12", "", 204, 32, 30, 20);
  minute.maxLength = 2;
  kit::ControlDef start = kit::MakeControl(kit::ControlKind::Button, "button1", "Start", 260, 370, 140, 40);
  start.font.bold = true;
  w.controls = {
      hour,
      minute,
      kit::MakeControl(kit::ControlKind::Button, "btnPokreniDani", "Svaki dan", 270, 70, 130, 20),
      kit::MakeControl(kit::ControlKind::Button, "btnDani", "Svaki dan", 240, 100, 150, 20),
      start,
  };
  kit::DefineWindow(w);
  kit::Activate("Win1");
}

bool DriveModal(const std::string& window, const std::function<void()>& open,
                std::function<void()> act) {
  Pending& p = Waiting();
  p.window = window;
  p.act = std::move(act);
  p.ticks = 0;
  p.failed = false;
  // Thread timers fire from any loop that pumps this thread, including the modal loop inside open;
  // that is how Tick reaches the window while open blocks.
  UINT_PTR tick = SetTimer(nullptr, 0, 20, Tick);
  UINT_PTR guard = SetTimer(nullptr, 0, 2000, Guard);
  open();
  KillTimer(nullptr, tick);
  KillTimer(nullptr, guard);
  // Tick clears act both when it ran it and when it gave up, so failed is what tells the two
  // apart.
  bool shown = !p.act;
  p.act = nullptr;
  return shown && !p.failed;
}

void Click(const std::string& window, const std::string& control) {
  SendMessageW(static_cast<HWND>(kit::Handle(window, control)), BM_CLICK, 0, 0);
}

void CloseBox(const std::string& window) {
  PostMessageW(static_cast<HWND>(kit::Handle(window)), WM_SYSCOMMAND, SC_CLOSE, 0);
}

std::string ScreensFolder() {
  std::string folder = testsupport::ProgramFolder() + "\\screens";
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  return folder;
}

bool SavePng(const std::string& window, const std::string& file) {
  HWND h = static_cast<HWND>(kit::Handle(window));
  if (!h) return false;
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                                        RDW_UPDATENOW);
  // Lets the repaint finish before the screen is copied, so the picture is not of a half-drawn
  // window.
  kit::DoEvents();
  RECT r{};
  GetWindowRect(h, &r);
  int w = r.right - r.left, ht = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, ht);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, ht, screen, r.left, r.top, SRCCOPY);
  // The bitmap is deselected before GDI+ takes it, since a bitmap selected into a device context
  // cannot be used elsewhere.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);

  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  bool saved = false;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
    {
      Gdiplus::Bitmap picture(bmp, nullptr);
      // The PNG encoder's class identifier.
      const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
      saved = picture.Save(kit::Wide(file).c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
  }
  DeleteObject(bmp);
  return saved;
}

}  // namespace testwin1
