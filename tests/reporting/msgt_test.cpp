// Timed boxes shown for real on the test display; a watcher thread reads and presses them.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "kit/kit.h"
#include "reporting/reporting.h"
#include "testsupport.h"

using reporting::MSGT;

namespace {

struct SeenBox {
  std::wstring title;
  std::wstring texts;  // every child's text, joined by '|'
  bool noIsDefault = false;
  DWORD iconStyle = 0;
};

HWND FindBox() { return static_cast<HWND>(testsupport::FindDialog()); }

// Waits for the box, reads it, then presses `press` (0 = leave it to its timer).
std::thread Watch(SeenBox& seen, int press) {
  return std::thread([&seen, press] {
    HWND box = nullptr;
    for (int i = 0; i < 300 && !box; ++i) {
      box = FindBox();
      if (!box) Sleep(10);
    }
    if (!box) return;
    wchar_t buf[512];
    GetWindowTextW(box, buf, 512);
    seen.title = buf;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM p) -> BOOL {
          wchar_t t[512] = {};
          GetWindowTextW(child, t, 512);
          auto* s = reinterpret_cast<SeenBox*>(p);
          s->texts += std::wstring(t) + L"|";
          if (GetDlgCtrlID(child) == IDNO)
            s->noIsDefault = (GetWindowLongW(child, GWL_STYLE) & 0x0f) == BS_DEFPUSHBUTTON;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    if (press) PostMessageW(box, WM_COMMAND, press, 0);
  });
}

// A window of the program whose timer must keep ticking through and after the boxes.
struct TickingWindow {
  HWND hwnd = nullptr;
  static inline std::atomic<int> ticks{0};
  TickingWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_TIMER) ++ticks;
      return DefWindowProcW(h, m, w, l);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TickingWindow";
    RegisterClassW(&wc);
    hwnd = CreateWindowW(L"TickingWindow", L"t", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
    SetTimer(hwnd, 1, 20, nullptr);
  }
  ~TickingWindow() { DestroyWindow(hwnd); }
  // Runs the main loop for a while; false if a quit request reached it.
  bool RunLoop(unsigned ms) {
    UINT_PTR stop = SetTimer(nullptr, 0, ms, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == stop) {
        KillTimer(nullptr, stop);
        return true;
      }
      DispatchMessageW(&msg);
    }
    return false;
  }
};

}  // namespace

TEST(MSGT, TimerClosesTheBoxWithZeroAndTheMainLoopLivesOn) {
  TickingWindow win;
  SeenBox seen;
  std::thread watcher = Watch(seen, 0);
  DWORD start = GetTickCount();
  EXPECT_EQ(MSGT(0.5, "Poruka", "", "YESNO"), 0);
  DWORD took = GetTickCount() - start;
  watcher.join();
  EXPECT_GE(took, 400u);
  EXPECT_EQ(seen.title, L"");
  EXPECT_NE(seen.texts.find(L"Poruka"), std::wstring::npos);
  int during = TickingWindow::ticks;
  EXPECT_GT(during, 0);
  ASSERT_TRUE(win.RunLoop(200));
  EXPECT_GT(TickingWindow::ticks, during);
}

TEST(MSGT, PressedButtonsGiveTheirIdentifiers) {
  TickingWindow win;
  struct Case {
    const char* kind;
    int press;
    int expect;
  } cases[] = {{"YESNO", IDYES, 6}, {"yesno", IDNO, 7}, {"OKCANCEL", IDCANCEL, 2},
               {"RETRYCANCEL", IDRETRY, 4}, {"INFO", IDOK, 0}};
  for (const Case& c : cases) {
    SeenBox seen;
    std::thread watcher = Watch(seen, c.press);
    EXPECT_EQ(MSGT(10, "Pitanje", "Greška", c.kind), c.expect) << c.kind;
    watcher.join();
    EXPECT_EQ(seen.title, kit::Wide("Greška")) << c.kind;
  }
  EXPECT_TRUE(win.RunLoop(100));
}

TEST(MSGT, EmptyTextsAndDefaultButton) {
  SeenBox empty;
  std::thread w1 = Watch(empty, IDOK);
  MSGT(5, "");
  w1.join();
  EXPECT_NE(empty.texts.find(L"|Empty string!|"), std::wstring::npos);

  SeenBox blanks;
  std::thread w2 = Watch(blanks, IDOK);
  MSGT(5, "   ");
  w2.join();
  EXPECT_NE(blanks.texts.find(L"   Empty string!"), std::wstring::npos);

  SeenBox yesNoId;
  std::thread w3 = Watch(yesNoId, IDYES);
  EXPECT_EQ(MSGT(5, "x", "", "YESNO_ID"), 6);
  w3.join();
  EXPECT_TRUE(yesNoId.noIsDefault);
}

TEST(MSGT, ResponderSeesKindFlagsAndTime) {
  testsupport::BoxRecorder boxes;
  boxes.Answer(0);
  EXPECT_EQ(MSGT(10, "Tekst", "Naslov", "info"), 0);
  EXPECT_EQ(MSGT(5, "Tekst", "", "unknown kind"), 0);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].flags, 0x1040u);
  EXPECT_EQ(boxes.boxes()[0].milliseconds, 10000u);
  EXPECT_EQ(boxes.boxes()[0].title, "Naslov");
  EXPECT_EQ(boxes.boxes()[1].flags, 0x1000u);
}

// ---------------------------------------------------------------- a box among kit windows

namespace {

// Ends a loop that would otherwise never end (the fault these tests look for) after a few
// seconds; `fired` says it had to.
struct Watchdog {
  static inline bool fired = false;
  UINT_PTR id;
  explicit Watchdog(unsigned ms) {
    fired = false;
    id = SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      fired = true;
      PostQuitMessage(0);
    });
  }
  ~Watchdog() { KillTimer(nullptr, id); }
};

kit::TimerDef Once(const std::string& name, unsigned ms, std::function<void()> action) {
  kit::TimerDef t;
  t.name = name;
  t.interval = ms;
  t.action = action;
  return t;
}

}  // namespace

// The main window is released while a timed box is up (a failed Test mail, then the close
// box): the release's quit ends the box and then the program's loop, which returns 0.
TEST(MSGT, ReleasingTheMainWindowDuringABoxEndsTheProgramLoop) {
  int boxResult = -1;
  kit::WindowDef main;
  main.name = "glavni";
  main.kind = kit::WindowKind::Main;
  main.timers.push_back(Once("box", 50, [&] {
    kit::SetTimerEnabled("glavni", "box", false);
    boxResult = MSGT(30, "Slanje nije uspjelo", "", "INFO");
  }));
  main.timers.push_back(Once("close", 400, [] { kit::Release("glavni"); }));
  ASSERT_TRUE(kit::DefineWindow(main));
  Watchdog watchdog(5000);
  kit::Activate("glavni");  // the program's loop: returns once it took the quit
  EXPECT_FALSE(Watchdog::fired) << "the box took the program's quit; the loop never ended";
  EXPECT_FALSE(kit::IsDefined("glavni"));
  EXPECT_EQ(kit::RunEventLoop(), 0);
  EXPECT_EQ(boxResult, 0);
}

// A modal window opened from inside a box (by a timer that ticks while the box is up)
// stays when the box's time runs out, until it is released; then the box ends as timed out.
TEST(MSGT, TheBoxTimerLeavesAModalWindowOpenedInsideTheBox) {
  TickingWindow win;
  bool releasedByUs = false;
  int64_t shownAt = 0;
  kit::WindowDef opener;
  opener.name = "otvarac";
  opener.timers.push_back(Once("open", 100, [&] {
    kit::SetTimerEnabled("otvarac", "open", false);
    kit::WindowDef modal;
    modal.name = "modalni";
    modal.kind = kit::WindowKind::Modal;
    // Released well after the box's 300 ms have run out.
    modal.timers.push_back(Once("end", 50, [&] {
      if (kit::ElapsedMs() - shownAt < 900) return;
      releasedByUs = true;
      kit::Release("modalni");
    }));
    if (!kit::DefineWindow(modal)) return;
    shownAt = kit::ElapsedMs();
    kit::Activate("modalni");
  }));
  ASSERT_TRUE(kit::DefineWindow(opener));
  Watchdog watchdog(5000);
  EXPECT_EQ(MSGT(0.3, "Poruka", "", "YESNO"), 0);
  EXPECT_TRUE(releasedByUs) << "the modal window's loop ended before it was released";
  EXPECT_FALSE(kit::IsDefined("modalni"));
  EXPECT_FALSE(Watchdog::fired);
  kit::Release("otvarac");
  kit::DoEvents();
  EXPECT_TRUE(win.RunLoop(100));  // no quit was left behind
}
