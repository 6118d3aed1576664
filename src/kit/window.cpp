// Defined windows: their Win32 window, the hand-back of notifications to controls, and
// their life from definition through activation to release.
#include <windows.h>

#include <exception>

#include <commctrl.h>
#include <shellapi.h>

#include "dialogs.h"
#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {

// Every defined window is created with this class, and FromHwnd reads GWLP_USERDATA as a Window
// only for windows whose class atom matches the one registered under this name.
constexpr wchar_t kClassName[] = L"KitWindow";
// Zero until RegisterClassOnce succeeds; while it is zero, FromHwnd returns null for every window.
ATOM gClassAtom = 0;

// Keys are upper-cased names, so every lookup ignores case. The shared_ptr here is the registry's
// reference to each Window, and ForgetWindow drops it.
std::map<std::string, std::shared_ptr<Window>>& Registry() {
  static std::map<std::string, std::shared_ptr<Window>> windows;
  return windows;
}

// Goes to the debugger's output only, with a "kit: " prefix and a line end.
void Debug(const std::string& what) { OutputDebugStringW(Wide("kit: " + what + "\n").c_str()); }

// Hot key ids are index + 1, so the id 0 is never used and OnHotKey maps an id back with id - 1.
// The flag keeps a second activation from registering the keys again.
void RegisterHotKeys(Window& w) {
  if (w.hotKeysRegistered || !w.hwnd) return;
  for (size_t i = 0; i < w.def.hotKeys.size(); ++i)
    RegisterHotKey(w.hwnd, static_cast<int>(i) + 1, w.def.hotKeys[i].modifiers,
                   w.def.hotKeys[i].virtualKey);
  w.hotKeysRegistered = true;
}

void UnregisterHotKeys(Window& w) {
  if (!w.hotKeysRegistered) return;
  for (size_t i = 0; i < w.def.hotKeys.size(); ++i)
    UnregisterHotKey(w.hwnd, static_cast<int>(i) + 1);
  w.hotKeysRegistered = false;
}

// Timer ids are index + 1, as DefineWindow sets them; any other id is ignored. `running` keeps a
// timer's action from starting again inside itself when that action lets events run and the next
// WM_TIMER arrives.
void OnTimer(Window& w, UINT_PTR id) {
  if (id < 1 || id > w.timers.size()) return;
  size_t i = id - 1;
  if (!w.timers[i].enabled || w.timers[i].running) return;
  w.timers[i].running = true;
  RunAction(w.timers[i].def.action, w.def.name + " timer " + w.timers[i].def.name);
  w.timers[i].running = false;
}

// Id 1 is def.hotKeys[0]; the label for the error report names the 1-based id.
void OnHotKey(Window& w, WPARAM id) {
  if (id >= 1 && id <= w.def.hotKeys.size())
    RunAction(w.def.hotKeys[id - 1].action, w.def.name + " hot key " + std::to_string(id));
}

// Files dropped on the window: to the front, the full paths in the shell's order, the
// action, then the drop handle is released. A path that Windows-1250 cannot hold would
// name another file once converted: it is left out, and a box names it.
void OnDropFiles(Window& w, HDROP drop) {
  // Without a handler, the drop is only released below.
  if (w.def.onDropFiles) {
    SetForegroundWindow(w.hwnd);
    std::vector<std::string> files;
    std::wstring refused;
    // The index 0xFFFFFFFF asks for the number of files rather than a name.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // With a null buffer the call returns the length without the terminator. The buffer gets one
      // more place for it, and the resize then drops it.
      UINT n = DragQueryFileW(drop, i, nullptr, 0);
      std::wstring path(n + 1, L'\0');
      n = DragQueryFileW(drop, i, path.data(), n + 1);
      path.resize(n);
      if (Unmappable(path).empty()) files.push_back(Narrow(path));
      else refused += (refused.empty() ? L"" : L"\r\n") + path;
    }
    if (!refused.empty()) MsgUnmappable(refused);
    // The handler is copied so that it outlives a change or release of the definition while it
    // runs; the lambda refers to this copy.
    auto action = w.def.onDropFiles;
    if (!files.empty()) RunAction([&] { action(files); }, w.def.name + " dropped files");
  }
  DRAGFINISH(drop);
}

// Takes a window out of the program: its release action, tray icon, hot keys, timers and
// Win32 window.
void Teardown(Window& w, bool runRelease) {
  // With runRelease, only the first teardown of a window runs onRelease and continues; a second
  // one returns here.
  if (runRelease) {
    if (w.released) return;
    w.released = true;
    RunAction(w.def.onRelease, w.def.name + " release");
  }
  // Set also when ReleaseNow, which has already run the release, calls with runRelease false.
  w.released = true;
  TrayRemove(w);
  UnregisterHotKeys(w);
  for (auto& t : w.timers) {
    if (t.enabled && w.hwnd) KillTimer(w.hwnd, t.id);
    t.enabled = false;
  }
  // The handle is read before ForgetWindow. Because `released` is already set, the WM_NCDESTROY
  // that DestroyWindow sends only clears the handle and the user data.
  HWND hwnd = w.hwnd;
  ForgetWindow(w);
  if (hwnd) DestroyWindow(hwnd);
}

// The close request of Release, taken up when events run.
void ReleaseNow(Window& w) {
  // `keep` holds the Window alive through the teardown, because ForgetWindow drops the registry's
  // reference.
  if (w.released) return;
  auto keep = w.shared_from_this();
  // A Main window runs its own onRelease first, then tears down every other window with theirs,
  // then itself without a second release, and posts the quit that ends the event loop.
  if (w.def.kind != WindowKind::Main) return Teardown(w, true);
  w.released = true;
  RunAction(w.def.onRelease, w.def.name + " release");
  // AllWindows returns a copy, so the entries Teardown erases do not disturb this loop.
  for (const auto& other : AllWindows())
    if (other.get() != &w) Teardown(*other, true);
  Teardown(w, false);
  PostQuitMessage(0);
}

// A `return` answers the message itself; a `break` passes it on to DefWindowProcW below.
LRESULT HandleMessage(Window& w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // lp is the sending control's window, and HIWORD(wp) is the notification code.
      if (auto* c = Control::FromHwnd(reinterpret_cast<HWND>(lp))) c->OnCommand(HIWORD(wp));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      // The control's OnNotify result becomes the message's result.
      if (auto* c = Control::FromHwnd(header->hwndFrom)) return c->OnNotify(header);
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      // A control that returns no brush keeps the default colors, because the message goes on to
      // DefWindowProcW.
      if (auto* c = Control::FromHwnd(reinterpret_cast<HWND>(lp))) {
        if (HBRUSH brush = c->OnColor(reinterpret_cast<HDC>(wp)))
          return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      // Drawn only when a control of the kit claims the item; otherwise the default handling runs.
      if (auto* c = Control::FromHwnd(item->hwndItem); c && c->OnDrawItem(*item)) return TRUE;
      break;
    }
    // The whole client area is painted with the window's brush; returning 1 tells the system that
    // the background is erased.
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, w.BackBrush());
      return 1;
    }
    case WM_TIMER: OnTimer(w, wp); return 0;
    case WM_HOTKEY: OnHotKey(w, wp); return 0;
    case WM_ACTIVATE:
      // Hot keys belong to the active window only.
      if (LOWORD(wp) == WA_INACTIVE) UnregisterHotKeys(w);
      else RegisterHotKeys(w);
      break;
    case WM_DROPFILES: OnDropFiles(w, reinterpret_cast<HDROP>(wp)); return 0;
    // When onClose is set, it replaces the release. Returning 0 keeps DefWindowProcW from
    // destroying the window.
    case WM_CLOSE:
      if (w.def.onClose) RunAction(w.def.onClose, w.def.name + " close");
      else Release(w.def.name);
      return 0;
    // wp is zero when the session end was cancelled; the action runs only when it really ends.
    case WM_ENDSESSION:
      // The session ends (log-off, shut-down): the process may be ended at any moment once
      // this returns, so what must not be lost is done now.
      if (wp) RunAction(w.def.onEndSession, w.def.name + " end session");
      return 0;
    // The minimize still goes on to DefWindowProcW after the action.
    case WM_SIZE:
      if (wp == SIZE_MINIMIZED) RunAction(w.def.onMinimize, w.def.name + " minimize");
      break;
    // The low word of lp is the mouse message on the icon: a left click runs the action, and a
    // right click opens the menu.
    case kTrayMessage:
      if (LOWORD(lp) == WM_LBUTTONUP) RunAction(w.def.onTrayClick, w.def.name + " tray click");
      else if (LOWORD(lp) == WM_RBUTTONUP) TrayMenu(w);
      return 0;
    // Posted by Release, so the release runs when the message loop takes it up and not inside the
    // caller.
    case kReleaseMessage: ReleaseNow(w); return 0;
    // The user data is cleared so that any later message for this handle finds no Window.
    case WM_NCDESTROY:
      // Destroyed from outside the kit (with its owner): it is gone for the program too.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      w.hwnd = nullptr;
      if (!w.released) {
        w.released = true;
        TrayRemove(w);
        ForgetWindow(w);
      }
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // lpCreateParams is the Window* that DefineWindow passes to CreateWindowExW. It is stored at
  // WM_NCCREATE so that the messages of creation already reach HandleMessage; any earlier message
  // goes straight to DefWindowProcW.
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  Window* w = Window::FromHwnd(hwnd);
  if (!w) return DefWindowProcW(hwnd, msg, wp, lp);
  // The window and its controls stay alive while it handles a message.
  auto keep = w->weak_from_this().lock();
  return HandleMessage(*w, hwnd, msg, wp, lp);
}

// A failed registration leaves the atom zero, so the next call tries again.
bool RegisterClassOnce() {
  if (gClassAtom) return true;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES |
                                           ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                           ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // Without CS_DBLCLKS the window would get no double-click messages.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  gClassAtom = RegisterClassExW(&wc);
  return gClassAtom != 0;
}

// A helper window of the kit that is top-level (the tooltip) ignores close requests: they
// come to every top-level window of the process (taskkill without /F), and the window it
// serves takes up its own.
LRESULT CALLBACK KeepOnClose(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  // Close requests are swallowed here. The subclass is removed at WM_NCDESTROY, the last message
  // the window gets.
  if (msg == WM_CLOSE) return 0;
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, KeepOnClose, id);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// Puts a control beneath all its siblings, so those drawn on it stay visible.
void SendToBottom(HWND hwnd) {
  // The flags keep the control's place, size and activation; only the Z order changes.
  SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

// byName keys are upper-cased, as DefineWindow stores them.
Control* Window::Find(const std::string& name) const {
  auto it = byName.find(Upper(name));
  return it == byName.end() ? nullptr : it->second;
}

HBRUSH Window::BackBrush() const {
  // background is empty when def.backColor keeps its 0xFFFFFFFF default; the system button-face
  // brush is used instead.
  return background ? background.get() : GetSysColorBrush(COLOR_BTNFACE);
}

Window* Window::FromHwnd(HWND hwnd) {
  // The atom check keeps the user data of windows of other classes from being read as a Window.
  if (!hwnd || !gClassAtom || GetClassLongPtrW(hwnd, GCW_ATOM) != gClassAtom) return nullptr;
  return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

std::shared_ptr<Window> DefinedWindow(const std::string& name) {
  auto it = Registry().find(Upper(name));
  return it != Registry().end() ? it->second : nullptr;
}

// The name is reported with an empty control name before null is returned.
std::shared_ptr<Window> FindWindowNamed(const std::string& name) {
  if (auto w = DefinedWindow(name)) return w;
  ReportMissingName(name, "");
  return nullptr;
}

std::vector<std::shared_ptr<Window>> AllWindows() {
  std::vector<std::shared_ptr<Window>> all;
  for (const auto& [name, w] : Registry()) all.push_back(w);
  return all;
}

// The entry is erased only if it is this very Window, so an entry of another window under the same
// name stays.
void ForgetWindow(const Window& w) {
  auto it = Registry().find(Upper(w.def.name));
  if (it != Registry().end() && it->second.get() == &w) Registry().erase(it);
}

// Exceptions end here and are reported with `where`, so none leaves an action and propagates into
// a window procedure.
void RunAction(const Action& action, const std::string& where) {
  if (!action) return;
  Action copy = action;  // the definition holding it may go away while it runs
  try {
    copy();
  } catch (const std::exception& e) {
    ReportActionError(where, e.what());
  } catch (...) {
    ReportActionError(where, "an unknown exception");
  }
}

bool DefineWindow(const WindowDef& def) {
  // An empty name, a name already taken (in any case), or a class that cannot be registered yields
  // false before anything is built.
  if (def.name.empty() || Registry().count(Upper(def.name)) || !RegisterClassOnce()) return false;
  auto w = std::make_shared<Window>();
  w->def = def;
  w->defining = true;
  w->trayIcon = def.trayIcon;
  w->trayTooltip = def.trayTooltip;
  if (def.backColor != 0xFFFFFFFF) w->background = Brush(CreateSolidBrush(def.backColor));

  DWORD style = WS_CLIPCHILDREN;
  // Without a caption the window is a bordered popup; WS_SYSMENU is added only with a caption.
  style |= def.noCaption ? (WS_POPUP | WS_BORDER) : (WS_OVERLAPPED | WS_CAPTION);
  if (def.sysMenu && !def.noCaption) style |= WS_SYSMENU;
  if (def.minimizeBox) style |= WS_MINIMIZEBOX;
  if (def.maximizeBox) style |= WS_MAXIMIZEBOX;
  if (def.sizable) style |= WS_THICKFRAME;
  DWORD exStyle = WS_EX_CONTROLPARENT | (def.topmost ? WS_EX_TOPMOST : 0);
  HWND owner = nullptr;
  if (!def.owner.empty()) {
    // A missing owner is reported, and the window is then created without one.
    if (auto o = FindWindowNamed(def.owner)) owner = o->hwnd;
  }
  // w.get() becomes lpCreateParams, which WindowProc stores at WM_NCCREATE.
  w->hwnd = CreateWindowExW(exStyle, kClassName, Wide(def.title).c_str(), style, def.x, def.y,
                            def.width, def.height, owner, nullptr, GetModuleHandleW(nullptr),
                            w.get());
  // A window that failed was never registered, so the Window goes away with `w`.
  if (!w->hwnd) return false;
  Registry()[Upper(def.name)] = w;

  if (!def.icon.empty()) {
    // The same resource is loaded at two sizes: the large one and the small one for the caption
    // and the taskbar.
    w->bigIcon = LoadIconNamed(def.icon, GetSystemMetrics(SM_CXICON));
    w->smallIcon = LoadIconNamed(def.icon, GetSystemMetrics(SM_CXSMICON));
    SendMessageW(w->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(w->bigIcon.get()));
    SendMessageW(w->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(w->smallIcon.get()));
  }
  // The tooltip is owned by the window, so it is destroyed with it. Being top-level, it still gets
  // the process's close requests, hence the subclass.
  w->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, w->hwnd, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (w->tooltip) {
    // A maximum width lets long tips wrap onto several lines at 400 pixels.
    SendMessageW(w->tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
    SetWindowSubclass(w->tooltip, KeepOnClose, 1, 0);
  }

  // Controls are created in definition order, which is also their Tab order.
  for (const auto& cd : def.controls) {
    auto control = MakeControl(*w, cd);
    if (!control) continue;
    int x = cd.x, y = cd.y;
    // A tab control must come earlier in the list to be found; a named control that is not a Tab
    // is ignored, and the place stays window-relative.
    Control* tab = cd.tab.empty() ? nullptr : w->Find(cd.tab);
    if (tab && tab->def().kind != ControlKind::Tab) tab = nullptr;
    if (tab) {
      RECT r;
      GetWindowRect(tab->hwnd(), &r);
      // The screen rectangle is mapped to client coordinates. For a tab control at client (10, 40)
      // and a control at (5, 5), the control is created at (15, 45).
      MapWindowPoints(nullptr, w->hwnd, reinterpret_cast<POINT*>(&r), 2);
      x += r.left;
      y += r.top;
    }
    if (!control->Create(x, y)) {
      Debug("control " + cd.name + " of " + def.name + " not created");
      continue;
    }
    if (tab) control->PlaceOnPage(tab, cd.page);
    // The first control of a name wins. Unnamed controls are kept but cannot be found by name.
    if (!cd.name.empty() && !w->Find(cd.name)) w->byName[Upper(cd.name)] = control.get();
    w->controls.push_back(std::move(control));
  }
  // Labels lie beneath the other controls, a later label above an earlier one, so where
  // places overlap a box stays whole and so does the later text. Labels take no focus, so
  // the Tab order is untouched. Frames and then tab controls lie beneath everything drawn
  // on them.
  for (auto it = w->controls.rbegin(); it != w->controls.rend(); ++it)
    if ((*it)->def().kind == ControlKind::Label) SendToBottom((*it)->hwnd());
  // Frames go to the bottom after the labels, and tab controls after both, so tab controls end
  // beneath everything.
  for (const auto& c : w->controls)
    if (c->def().kind == ControlKind::Frame) SendToBottom(c->hwnd());
  for (const auto& c : w->controls)
    if (c->def().kind == ControlKind::Tab) SendToBottom(c->hwnd());
  // Visibility is applied once every control exists and the Z order is set.
  for (const auto& c : w->controls) c->ApplyVisibility();

  for (size_t i = 0; i < def.timers.size(); ++i) {
    Window::Timer t;
    t.def = def.timers[i];
    // Ids from 1 match what OnTimer expects.
    t.id = i + 1;
    // A timer that SetTimer refuses (returns 0) starts disabled.
    t.enabled = def.timers[i].enabled && SetTimer(w->hwnd, t.id, t.def.interval, nullptr);
    w->timers.push_back(std::move(t));
  }
  // Reset so that RunEventLoop runs again for a newly defined Main window instead of returning the
  // ended loop's exit code.
  if (def.kind == WindowKind::Main) gMainEnded = false;
  w->defining = false;
  return true;
}

// releaseRequested posts the request only once. If the post fails, the release happens at once.
void Release(const std::string& window) {
  auto w = FindWindowNamed(window);
  if (!w || w->released || w->releaseRequested) return;
  w->releaseRequested = true;
  if (!PostMessageW(w->hwnd, kReleaseMessage, 0, 0)) ReleaseNow(*w);
}

// A modal window disables every other enabled window. After its loop it re-enables only those that
// still exist and gives activation back to the window that had it.
void Activate(const std::string& window) {
  auto w = FindWindowNamed(window);
  if (!w || w->released) return;
  std::vector<HWND> disabled;
  HWND previous = GetActiveWindow();
  if (w->def.kind == WindowKind::Modal) {
    for (const auto& other : AllWindows()) {
      if (other != w && other->hwnd && IsWindowEnabled(other->hwnd)) {
        EnableWindow(other->hwnd, FALSE);
        disabled.push_back(other->hwnd);
      }
    }
  }
  if (!w->def.neverShown) {
    ShowWindow(w->hwnd, SW_SHOW);
    UpdateWindow(w->hwnd);
    // The tray icon comes with the first showing; SetTrayIcon later adds it only for an activated
    // window.
    if (!w->trayIcon.empty()) TrayAdd(*w);
  }
  w->activated = true;
  // Drops are accepted only from activation on.
  if (w->def.onDropFiles) DRAGACCEPTFILES(w->hwnd, true);
  RunAction(w->def.onInit, w->def.name + " init");
  if (w->def.kind == WindowKind::Main) {
    // Blocks until the Main window is released; the exit code is kept in gExitCode.
    gExitCode = RunEventLoop();
  } else if (w->def.kind == WindowKind::Modal) {
    ModalLoop(w);
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    if (previous && IsWindow(previous)) SetActiveWindow(previous);
  }
}

bool IsDefined(const std::string& window) { return DefinedWindow(window) != nullptr; }

void Show(const std::string& window) {
  // A neverShown window is never shown, restored, brought forward or minimized here, though Hide
  // still works.
  if (auto w = FindWindowNamed(window); w && !w->def.neverShown) ShowWindow(w->hwnd, SW_SHOW);
}

void Hide(const std::string& window) {
  if (auto w = FindWindowNamed(window)) ShowWindow(w->hwnd, SW_HIDE);
}

void Restore(const std::string& window) {
  if (auto w = FindWindowNamed(window); w && !w->def.neverShown) ShowWindow(w->hwnd, SW_RESTORE);
}

void BringToFront(const std::string& window) {
  if (auto w = FindWindowNamed(window); w && !w->def.neverShown) SetForegroundWindow(w->hwnd);
}

void Minimize(const std::string& window) {
  if (auto w = FindWindowNamed(window); w && !w->def.neverShown) ShowWindow(w->hwnd, SW_MINIMIZE);
}

void Center(const std::string& window) {
  if (auto w = FindWindowNamed(window)) C_CENTER(w->hwnd, false);
}

bool IsVisible(const std::string& window) {
  auto w = FindWindowNamed(window);
  return w && IsWindowVisible(w->hwnd);
}

void* Handle(const std::string& window) {
  auto w = FindWindowNamed(window);
  return w ? w->hwnd : nullptr;
}

void SetTitle(const std::string& window, const std::string& title) {
  if (auto w = FindWindowNamed(window)) SetWindowTextW(w->hwnd, Wide(title).c_str());
}

std::string GetTitle(const std::string& window) {
  auto w = FindWindowNamed(window);
  return w ? WindowText(w->hwnd) : std::string();
}

Point WindowPos(const std::string& window) {
  RECT r{};
  if (auto w = FindWindowNamed(window)) GetWindowRect(w->hwnd, &r);
  // A missing window gives (0, 0).
  return Point{r.left, r.top};
}

void MoveTo(const std::string& window, int x, int y) {
  if (auto w = FindWindowNamed(window))
    SetWindowPos(w->hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetTrayIcon(const std::string& window, const std::string& iconResource) {
  auto w = FindWindowNamed(window);
  if (!w) return;
  w->trayIcon = iconResource;
  // A shown icon is updated in place; otherwise it is added only if the window was activated, is
  // shown, and the resource is not empty.
  if (w->trayShown) TrayUpdate(*w);
  else if (w->activated && !w->def.neverShown && !iconResource.empty()) TrayAdd(*w);
}

std::string GetTrayIcon(const std::string& window) {
  auto w = FindWindowNamed(window);
  return w ? w->trayIcon : std::string();
}

void SetTrayTooltip(const std::string& window, const std::string& tooltip) {
  auto w = FindWindowNamed(window);
  if (!w) return;
  w->trayTooltip = tooltip;
  // TrayUpdate does nothing while no icon is shown; the tooltip is kept for a later TrayAdd.
  TrayUpdate(*w);
}

std::string GetTrayTooltip(const std::string& window) {
  auto w = FindWindowNamed(window);
  return w ? w->trayTooltip : std::string();
}

bool HasTrayIcon(const std::string& window) {
  auto w = FindWindowNamed(window);
  return w && w->trayShown;
}

namespace {
// Names are compared without regard to case. A missing timer is reported with the window's name
// and the timer's.
Window::Timer* FindTimer(Window& w, const std::string& name) {
  for (auto& t : w.timers)
    if (EqualNoCase(t.def.name, name)) return &t;
  ReportMissingName(w.def.name, name);
  return nullptr;
}
}  // namespace

// Enabling always starts the period anew.
void SetTimerEnabled(const std::string& window, const std::string& timer, bool enabled) {
  auto w = FindWindowNamed(window);
  if (!w || w->released) return;
  Window::Timer* t = FindTimer(*w, timer);
  if (!t) return;
  if (enabled) {
    // SetTimer with an existing id replaces that timer, which restarts its period.
    t->enabled = SetTimer(w->hwnd, t->id, t->def.interval, nullptr) != 0;
  } else {
    KillTimer(w->hwnd, t->id);
    t->enabled = false;
  }
}

bool GetTimerEnabled(const std::string& window, const std::string& timer) {
  auto w = FindWindowNamed(window);
  Window::Timer* t = w ? FindTimer(*w, timer) : nullptr;
  return t && t->enabled;
}

void SetTimerInterval(const std::string& window, const std::string& timer, unsigned ms) {
  auto w = FindWindowNamed(window);
  Window::Timer* t = w ? FindTimer(*w, timer) : nullptr;
  if (!t) return;
  t->def.interval = ms;
  // A running timer is set again with the same id, so the new interval takes effect at once and
  // the count restarts. A disabled one keeps the interval for its next enabling.
  if (t->enabled) SetTimer(w->hwnd, t->id, ms, nullptr);
}

}  // namespace kit
