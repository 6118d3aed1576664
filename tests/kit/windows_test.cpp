// Window life: modal loops, the main window's release, quit requests, timers, hot keys,
// the tray icon and dropped files.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "kit/window_impl.h"
#include "testsupport.h"

using kit::ControlKind;
using kit::WindowKind;
using kittest::H;
using kittest::Pump;

namespace {

// Every test window starts at 80,80 and is 300 by 200 with its name as its title, so a test
// changes only what it checks, as the hot key test does by moving its second window to x 400.
kit::WindowDef Window(const std::string& name, WindowKind kind = WindowKind::Child) {
  kit::WindowDef w;
  w.name = name;
  w.title = name;
  w.kind = kind;
  w.x = 80;
  w.y = 80;
  w.width = 300;
  w.height = 200;
  return w;
}

// The timer's enabled flag is left as TimerDef sets it; a test that needs a timer switched off
// sets it itself, as "ugaseni" does below.
kit::TimerDef Timer(const std::string& name, unsigned ms, kit::Action action) {
  kit::TimerDef t;
  t.name = name;
  t.interval = ms;
  t.action = std::move(action);
  return t;
}

// A quit request still waiting on the queue, taken off it (-1 = none).
int TakeQuit() {
  // PM_REMOVE takes the request off the queue, so a later test never sees it; the value is the
  // code given to PostQuitMessage, such as 5 in the modal test below.
  MSG msg;
  if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return static_cast<int>(msg.wParam);
  return -1;
}

// Activate of a modal window returns only once the window is released, so the two ticks and the
// disabled check all happen inside its own loop. The release is named "DANI" while the window is
// "dani", so the test relies on names matching whatever their case.
TEST(KitModal, RunsItsOwnLoopUntilReleasedAndDisablesTheOthers) {
  auto other = Window("drugi");
  ASSERT_TRUE(kit::DefineWindow(other));
  kittest::Released done("drugi");
  kit::Activate("drugi");

  bool otherDisabledInside = false, released = false;
  int ticks = 0;
  auto dlg = Window("dani", WindowKind::Modal);
  dlg.onRelease = [&] { released = true; };
  dlg.timers.push_back(Timer("t", 20, [&] {
    // Read inside the tick, while the modal loop runs, because once it is released the other
    // window is enabled again.
    otherDisabledInside = !IsWindowEnabled(H("drugi"));
    if (++ticks == 2) kit::Release("DANI");
  }));
  ASSERT_TRUE(kit::DefineWindow(dlg));
  kit::Activate("dani");  // returns once a tick has released it
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(released);
  EXPECT_TRUE(otherDisabledInside);
  EXPECT_TRUE(IsWindowEnabled(H("drugi"))) << "enabled again after the modal window";
  EXPECT_FALSE(kit::IsDefined("dani"));

  // The same name can be defined again once released.
  ASSERT_TRUE(kit::DefineWindow(dlg));
  // A window released without ever being activated is still only marked; Pump runs the pending
  // events that take the release up.
  kit::Release("dani");
  Pump();
  EXPECT_FALSE(kit::IsDefined("dani"));
}

TEST(KitModal, ReleasedFromItsOwnInitWithEventsRunningAfterwards) {
  // As the progress window does: the whole work inside on-init, then its own release,
  // then more events before on-init returns.
  std::vector<std::string> order;
  auto dlg = Window("win2", WindowKind::Modal);
  dlg.sysMenu = false;
  dlg.controls.push_back(kittest::Def(ControlKind::ProgressBar, "Progress_1"));
  dlg.onInit = [&] {
    order.push_back("init");
    kit::SetPosition("win2", "Progress_1", 50);
    kit::Release("win2");
    EXPECT_TRUE(kit::IsDefined("win2")) << "a release is taken up when events next run";
    // The release asked for just above is taken up here, so "release" lands between "init" and
    // "after events" in the expected order.
    kit::DoEvents();
    order.push_back("after events");
  };
  dlg.onRelease = [&] { order.push_back("release"); };
  ASSERT_TRUE(kit::DefineWindow(dlg));
  kit::Activate("win2");
  EXPECT_EQ(order, (std::vector<std::string>{"init", "release", "after events"}));
  EXPECT_FALSE(kit::IsDefined("win2"));
}

TEST(KitModal, AQuitRequestEndsTheNestedLoopAndStaysForTheProgram) {
  auto dlg = Window("upit", WindowKind::Modal);
  // The request is posted while the nested loop of the modal window is already set up; it must end
  // that loop and still be queued afterwards, with its code 5.
  dlg.onInit = [] { PostQuitMessage(5); };
  ASSERT_TRUE(kit::DefineWindow(dlg));
  kittest::Released done("upit");
  kit::Activate("upit");
  EXPECT_EQ(TakeQuit(), 5);
}

// The two WM_NULL messages put the quit request between ordinary ones, and two DoEvents calls must
// neither take it nor copy it: TakeQuit finds code 3 once, then -1.
TEST(KitEvents, DoEventsLeavesTheQuitRequestForTheMainLoop) {
  auto w = Window("dogadaji");
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("dogadaji");
  PostMessageW(H("dogadaji"), WM_NULL, 0, 0);
  PostQuitMessage(3);
  PostMessageW(H("dogadaji"), WM_NULL, 0, 0);
  kit::DoEvents();
  kit::DoEvents();
  EXPECT_TRUE(kit::QuitRequested());
  EXPECT_EQ(TakeQuit(), 3);
  EXPECT_EQ(TakeQuit(), -1);
}

TEST(KitMain, ReleasingTheMainWindowReleasesEveryWindowAndEndsTheLoop) {
  std::vector<std::string> released;
  for (const char* name : {"prvi", "drugi"}) {
    auto w = Window(name);
    // The name is captured by value; it points into the literal list, which outlives the loop.
    w.onRelease = [&released, name] { released.push_back(name); };
    ASSERT_TRUE(kit::DefineWindow(w));
    kit::Activate(name);
  }
  auto main = Window("Win1", WindowKind::Main);
  main.trayIcon = "tray";
  main.trayTooltip = "KDX Backup podataka";
  // "prvi" is still defined here, so the main window's own release action runs before any other
  // window goes.
  main.onRelease = [&] {
    released.push_back("Win1");
    EXPECT_TRUE(kit::IsDefined("prvi")) << "the main window's release action runs first";
  };
  // Released as "win1" while the window is defined as "Win1".
  main.timers.push_back(Timer("Timer1", 20, [] { kit::Release("win1"); }));
  bool trayShownInside = false;
  main.onInit = [&] { trayShownInside = kit::HasTrayIcon("Win1"); };
  ASSERT_TRUE(kit::DefineWindow(main));
  kit::Activate("Win1");  // runs the program's loop
  EXPECT_TRUE(trayShownInside);
  // The quit request was already handled by Activate's loop; the check on TakeQuit at the end
  // shows that nothing is left for this call to find.
  EXPECT_EQ(kit::RunEventLoop(), 0);
  ASSERT_EQ(released.size(), 3u);
  EXPECT_EQ(released[0], "Win1");
  for (const char* name : {"Win1", "prvi", "drugi"}) EXPECT_FALSE(kit::IsDefined(name)) << name;
  EXPECT_EQ(TakeQuit(), -1) << "the loop took the quit request";
}

TEST(KitMain, ReleasedFromInsideAModalWindowOfItsInit) {
  // A run at once in the main window's on-init ends the program from its progress window.
  bool mainReleased = false, progressReleased = false;
  auto main = Window("Win1", WindowKind::Main);
  main.neverShown = true;
  // The main window is never shown and its on-init opens the modal progress window, so the whole
  // program runs inside that init.
  main.onInit = [] { kit::Activate("win2"); };
  main.onRelease = [&] { mainReleased = true; };
  auto progress = Window("win2", WindowKind::Modal);
  progress.owner = "Win1";
  progress.onInit = [] {
    kit::Release("Win1");
    // The wait runs events inside the progress window's init, so the main window's release and its
    // cascade to "win2" are taken up before on-init returns.
    kit::Wait(10);
  };
  progress.onRelease = [&] { progressReleased = true; };
  ASSERT_TRUE(kit::DefineWindow(main));
  ASSERT_TRUE(kit::DefineWindow(progress));
  kit::Activate("Win1");
  EXPECT_EQ(kit::RunEventLoop(), 0);
  EXPECT_TRUE(mainReleased);
  EXPECT_TRUE(progressReleased);
  EXPECT_FALSE(kit::IsDefined("win2"));
  EXPECT_EQ(TakeQuit(), -1);
}

// A window with its own on-close only runs that action and stays defined; one without it is
// released by the close box.
TEST(KitWindow, CloseBoxReleasesUnlessTheWindowHandlesIt) {
  int closes = 0;
  auto own = Window("vlastiti");
  own.onClose = [&] { ++closes; };
  auto plain = Window("obicni");
  ASSERT_TRUE(kit::DefineWindow(own));
  ASSERT_TRUE(kit::DefineWindow(plain));
  kittest::Released done("vlastiti");
  SendMessageW(H("vlastiti"), WM_CLOSE, 0, 0);
  SendMessageW(H("obicni"), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(kit::IsDefined("vlastiti"));
  EXPECT_FALSE(kit::IsDefined("obicni"));
}

// Releasing a window whose text box has the focus destroys the box, and that loss of focus must
// not reach onLostFocus.
TEST(KitWindow, NoControlActionRunsWhileTheWindowGoesAway) {
  int lost = 0, released = 0;
  auto w = Window("odlazak");
  auto t = kittest::Def(ControlKind::TextBox, "Textnaziv");
  t.onLostFocus = [&] { ++lost; };
  w.controls.push_back(t);
  w.onRelease = [&] { ++released; };
  ASSERT_TRUE(kit::DefineWindow(w));
  kit::Activate("odlazak");
  kit::SetFocus("odlazak", "Textnaziv");
  Pump();
  // Without focus really on the text box the check of lost below would prove nothing.
  ASSERT_EQ(GetFocus(), H("odlazak", "Textnaziv"));
  kit::Release("odlazak");
  Pump();
  EXPECT_FALSE(kit::IsDefined("odlazak"));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(lost, 0) << "the focus leaves because the window is destroyed";
}

// The tick waits 40 ms with a 10 ms interval, so the timer's own messages arrive inside the tick;
// deepest staying 1 shows that a tick never starts inside another. The timer is named "TIMER1",
// "timer1" and "Timer1" below, which all refer to the same timer.
TEST(KitTimers, TickSwitchAndNoTickInsideATick) {
  int ticks = 0, depth = 0, deepest = 0;
  auto w = Window("sat");
  w.timers.push_back(Timer("Timer1", 10, [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    kit::Wait(40);  // events run inside the tick, the timer's own included
    --depth;
  }));
  auto off = Timer("ugaseni", 10, [] {});
  off.enabled = false;
  w.timers.push_back(off);
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("sat");
  EXPECT_TRUE(kit::GetTimerEnabled("sat", "TIMER1"));
  EXPECT_FALSE(kit::GetTimerEnabled("sat", "ugaseni"));
  kittest::PumpFor(200);
  EXPECT_GE(ticks, 2);
  EXPECT_EQ(deepest, 1);
  kit::SetTimerEnabled("sat", "timer1", false);
  EXPECT_FALSE(kit::GetTimerEnabled("sat", "Timer1"));
  int stopped = ticks;
  kittest::PumpFor(100);
  EXPECT_EQ(ticks, stopped);
  // The interval is changed while the timer is off and takes effect once it is switched on again.
  kit::SetTimerInterval("sat", "Timer1", 5);
  kit::SetTimerEnabled("sat", "Timer1", true);
  kittest::PumpFor(100);
  EXPECT_GT(ticks, stopped);
}

// Activate, Show, Restore and SetTrayIcon all leave a never-shown window hidden and without a tray
// icon, yet its timer keeps ticking: at least 2 ticks of 10 ms in 100 ms.
TEST(KitWindow, NeverShownWindowKeepsItsTimersAndHasNoTrayIcon) {
  int ticks = 0;
  auto w = Window("skriveni", WindowKind::Child);
  w.neverShown = true;
  w.trayIcon = "tray";
  w.timers.push_back(Timer("t", 10, [&] { ++ticks; }));
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("skriveni");
  kit::Activate("skriveni");
  kit::Show("skriveni");
  kit::Restore("skriveni");
  kit::SetTrayIcon("skriveni", "stop");
  kittest::PumpFor(100);
  EXPECT_FALSE(kit::IsVisible("skriveni"));
  EXPECT_FALSE(kit::HasTrayIcon("skriveni"));
  EXPECT_GE(ticks, 2);
}

TEST(KitTray, IconTooltipClickAndMenu) {
  int clicks = 0;
  std::string chosen;
  auto w = Window("ladica");
  w.trayIcon = "tray";
  w.trayTooltip = "KDX Backup podataka";
  w.onTrayClick = [&] { ++clicks; };
  w.trayMenu = {{"Pokaži", [&] { chosen = "Pokaži"; }, ""},
                {"", nullptr, ""},
                {"Izlaz iz programa", [&] { chosen = "Izlaz"; }, ""}};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("ladica");
  // Defining the window is not enough; the icon appears only when the window is activated.
  EXPECT_FALSE(kit::HasTrayIcon("ladica")) << "shown at activation";
  kit::Activate("ladica");
  EXPECT_TRUE(kit::HasTrayIcon("ladica"));
  EXPECT_EQ(kit::GetTrayIcon("ladica"), "tray");
  kit::SetTrayIcon("ladica", "Stop");
  EXPECT_EQ(kit::GetTrayIcon("ladica"), "Stop");
  kit::SetTrayIcon("ladica", "nepostoji");  // a missing icon shows nothing, no failure
  EXPECT_TRUE(kit::HasTrayIcon("ladica"));
  kit::SetTrayTooltip("ladica", "KDX Backup arhivira podatke");
  EXPECT_EQ(kit::GetTrayTooltip("ladica"), "KDX Backup arhivira podatke");

  // Sent the way the shell reports a tray event, with the mouse message in lParam; a left button
  // up runs onTrayClick at once.
  SendMessageW(H("ladica"), kit::kTrayMessage, 1, WM_LBUTTONUP);
  EXPECT_EQ(clicks, 1);

  // The menu runs its own loop: a timer of this thread picks its last item by keyboard.
  SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    // The popup menu's window class; if no menu is open yet, the timer is already killed and
    // nothing is chosen.
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu) return;
    PostMessageW(menu, WM_KEYDOWN, VK_UP, 0);  // from no item up to the last one
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  });
  // SendMessageW returns only after the menu's loop has ended, so the chosen item is already
  // recorded when it is checked.
  SendMessageW(H("ladica"), kit::kTrayMessage, 1, WM_RBUTTONUP);
  EXPECT_EQ(chosen, "Izlaz");
}

TEST(KitHotKeys, RegisteredWhileTheirWindowIsActive) {
  int pressed = 0;
  // Ctrl+Alt+K; RegisterHotKey with no window is used below to test whether another registration
  // already holds the combination.
  const UINT mods = MOD_CONTROL | MOD_ALT, key = 'K';
  auto w = Window("tipke");
  w.hotKeys.push_back({mods, key, [&] { ++pressed; }});
  auto other = Window("drugi");
  other.x = 400;
  ASSERT_TRUE(kit::DefineWindow(w));
  ASSERT_TRUE(kit::DefineWindow(other));
  kittest::Released done1("tipke"), done2("drugi");
  kit::Activate("tipke");
  Pump();
  ASSERT_EQ(GetActiveWindow(), H("tipke"));
  EXPECT_FALSE(RegisterHotKey(nullptr, 77, mods, key)) << "taken by the active window";
  // The hot key message is sent directly rather than typed, with the modifiers in the low word of
  // lParam and the key in the high word.
  SendMessageW(H("tipke"), WM_HOTKEY, 1, MAKELPARAM(mods, key));
  EXPECT_EQ(pressed, 1);

  kit::Activate("drugi");
  Pump();
  ASSERT_EQ(GetActiveWindow(), H("drugi"));
  EXPECT_TRUE(RegisterHotKey(nullptr, 77, mods, key)) << "released on deactivation";
  UnregisterHotKey(nullptr, 77);

  // Activated through Win32 and not kit::Activate, so it is the activation itself that registers
  // the key again.
  SetActiveWindow(H("tipke"));
  Pump();
  EXPECT_FALSE(RegisterHotKey(nullptr, 77, mods, key)) << "registered again on activation";
}

// A drop as the shell makes it: a DROPFILES block with the wide paths, ended by two zeros.
HGLOBAL MakeDrop(const std::vector<std::wstring>& paths) {
  // One character for the zero that ends the list, plus each path's length and its own zero:
  // {L"D:\\Mapa"} needs 1 + 7 + 1 = 9.
  size_t chars = 1;
  for (const auto& p : paths) chars += p.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
  // pFiles is the offset of the first path from the start of the block; the paths follow the
  // header directly.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  // GHND zeroes the block, so the trailing zeros are already in place and only the paths are
  // copied.
  auto* out = reinterpret_cast<wchar_t*>(drop + 1);
  for (const auto& p : paths) {
    lstrcpyW(out, p.c_str());
    out += p.size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

TEST(KitDrop, DroppedFilesReachTheActionInTheShellsOrder) {
  std::vector<std::string> got;
  auto w = Window("prozor");
  w.onDropFiles = [&](const std::vector<std::string>& files) { got = files; };
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("prozor");
  // Files are accepted only from activation on.
  EXPECT_FALSE(GetWindowLongW(H("prozor"), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  kit::Activate("prozor");
  EXPECT_TRUE(GetWindowLongW(H("prozor"), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  SendMessageW(H("prozor"), WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({L"C:\\Podaci\\Račun.xls", L"D:\\Mapa"})), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"C:\\Podaci\\Račun.xls", "D:\\Mapa"}));

  // A path that Windows-1250 cannot hold is left out, and a box names it.
  testsupport::BoxRecorder boxes;
  got.clear();
  SendMessageW(H("prozor"), WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({L"C:\\\u0414\u043E\u043A", L"D:\\Mapa"})), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"D:\\Mapa"}));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("U+0414"), std::string::npos);
  // A marker value: when every path is left out the action must not run at all, while a second box
  // still names the path.
  got = {"nothing yet"};
  SendMessageW(H("prozor"), WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({L"E:\\\u0416"})), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"nothing yet"})) << "no action for nothing";
  EXPECT_EQ(boxes.boxes().size(), 2u);
}

// The cases show x as (W - w) / 2 with integer division, which truncates toward zero, and y one
// more than (H - h) / 2: 430x460 on 1280x1024 gives 850 / 2 = 425 and 564 / 2 + 1 = 283, and
// 803x403 on 800x400 gives -3 / 2 = -1 and -3 / 2 + 1 = 0.
TEST(KitCenter, PlaceArithmetic) {
  struct Case {
    int w, h, W, H, x, y;
  };
  for (Case c : {Case{430, 460, 1280, 1024, 425, 283}, Case{300, 500, 800, 400, 250, -49},
                 Case{801, 401, 800, 400, 0, 1}, Case{803, 403, 800, 400, -1, 0},
                 Case{431, 461, 1280, 1024, 424, 282}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.W << "x" << c.H);
    kit::Point p = kit::CenteredPlace(c.w, c.h, c.W, c.H);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

// The expected place is worked out from the work area's size with the same arithmetic, so the test
// holds on any screen.
TEST(KitCenter, CentersInTheWorkAreaAndPositionReadsBack) {
  auto w = Window("sredina");
  w.width = 430;
  w.height = 460;
  w.x = w.y = 0;
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("sredina");
  kit::Center("sredina");
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  kit::Point want = kit::CenteredPlace(430, 460, area.right - area.left, area.bottom - area.top);
  kit::Point at = kit::WindowPos("sredina");
  EXPECT_EQ(at.x, want.x);
  EXPECT_EQ(at.y, want.y);
  kit::MoveTo("sredina", 33, 44);
  EXPECT_EQ(kit::WindowPos("sredina").x, 33);
  EXPECT_EQ(kit::WindowPos("sredina").y, 44);
  // The title holds letters outside ASCII and must read back unchanged.
  kit::SetTitle("sredina", "Naslov čćž");
  EXPECT_EQ(kit::GetTitle("sredina"), "Naslov čćž");
}

}  // namespace
