// The one wait of long work: its limit in elapsed time, its end on a quit request, and
// the clocks it counts by.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "kit/clock.h"
#include "kit/events.h"
#include "kit/wait.h"

namespace {

struct FixedClock {
  FixedClock() { kit::SetClock({2026, 12, 15, 2, 0, 0}); }
  ~FixedClock() { kit::UseRealClock(); }
};

TEST(KitWait, EndsWhenDoneOrWhenTheLimitOfElapsedTimeRunsOut) {
  FixedClock clock;
  int looks = 0;
  EXPECT_EQ(kit::WaitUntil([&] { return ++looks == 3; }, {60000, 1000}), kit::WaitEnd::Done);
  EXPECT_EQ(looks, 3);

  int64_t before = kit::ElapsedMs();
  EXPECT_EQ(kit::WaitUntil([] { return false; }, {7200 * 1000, 60000}), kit::WaitEnd::TimedOut);
  EXPECT_GE(kit::ElapsedMs() - before, 7200 * 1000);
  EXPECT_LT(kit::ElapsedMs() - before, 7260 * 1000);
}

TEST(KitWait, ElapsedTimeIgnoresTheWallClockBeingSet) {
  FixedClock clock;
  int64_t before = kit::ElapsedMs();
  kit::SetClock({2026, 12, 15, 5, 0, 0});  // the clock set three hours on
  EXPECT_EQ(kit::ElapsedMs(), before);
}

TEST(KitWait, ScaledClockRunsFasterThanRealTime) {
  // A hundred times as fast: 50 ms of real time are at least 4 s, and a busy machine would
  // have to stall for half a minute before the hour changed.
  kit::SetScaledClock({2026, 12, 15, 2, 0, 0}, 100.0);
  // Counted in the same ticks the clock counts by, so a coarse tick cannot make it short.
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < 50) Sleep(10);
  EXPECT_GE(kit::ElapsedMs(), 4 * 1000);
  kit::DateTime now = kit::Now();
  EXPECT_EQ(now.hour, 2);
  EXPECT_GE(now.minute * 60 + now.second, 4);
  kit::UseRealClock();
}

// An outside process that runs until it is ended: the command interpreter started
// suspended, so it does nothing meanwhile.
class OutsideJob {
 public:
  OutsideJob() {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    std::wstring app = std::wstring(system, n) + L"\\cmd.exe";
    std::wstring line = L"\"" + app + L"\" /d /c exit";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                       nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
    }
  }
  ~OutsideJob() {
    if (ender_.joinable()) ender_.join();
    if (!process_) return;
    TerminateProcess(process_, 0);
    CloseHandle(process_);
  }
  OutsideJob(const OutsideJob&) = delete;
  OutsideJob& operator=(const OutsideJob&) = delete;
  HANDLE handle() const { return process_; }
  bool Ended() const { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
  // The job ends by itself after about `ms` of real time.
  void EndAfter(unsigned ms) {
    ender_ = std::thread([this, ms] {
      Sleep(ms);
      TerminateProcess(process_, 0);
    });
  }

 private:
  HANDLE process_ = nullptr;
  std::thread ender_;
};

// A fixed clock must not let an outside job's limit pass while the job still works: the
// job here ends after a second of real time, well within its limit, whether the wait
// watches its handle or only looks at it between slices.
TEST(KitWait, AFixedClockCountsAnOutsideJobsLimitInTheRealTimeThatPassed) {
  FixedClock clock;
  for (const bool withHandle : {true, false}) {
    SCOPED_TRACE(withHandle ? "on the process handle" : "looking between slices");
    OutsideJob job;
    ASSERT_TRUE(job.handle());
    job.EndAfter(1000);
    kit::WaitOptions options{.limitMs = 5000, .sliceMs = 1000, .outsideJob = true};
    if (withHandle) options.handle = job.handle();
    EXPECT_EQ(kit::WaitUntil([&] { return job.Ended(); }, options), kit::WaitEnd::Done);
  }
}

// A job that never ends still meets its limit under a fixed clock: in real time, at once
// when the test moves the clock past it, and a wait of the program's own passes the fixed
// clock's time without waiting for anything real.
TEST(KitWait, UnderAFixedClockAJobThatNeverEndsStillMeetsItsLimit) {
  FixedClock clock;
  OutsideJob job;
  ASSERT_TRUE(job.handle());
  struct Case {
    const char* name;
    bool outsideJob;
    int64_t limitMs;
    int64_t advanceMs;  // moved by the program at each look (a timer of a test)
  };
  const Case cases[] = {
      {"an outside job's short limit passes in real time", true, 300, 0},
      {"a moved clock passes an outside job's two hours", true, 7200 * 1000, 7300 * 1000},
      {"the program's own wait of two hours passes at once", false, 7200 * 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t before = kit::ElapsedMs();
    auto look = [&] {
      kit::AdvanceClockMs(c.advanceMs);
      return job.Ended();
    };
    EXPECT_EQ(kit::WaitUntil(look, {.limitMs = c.limitMs, .sliceMs = 60000, .handle = job.handle(),
                                    .outsideJob = c.outsideJob}),
              kit::WaitEnd::TimedOut);
    EXPECT_GE(kit::ElapsedMs() - before, c.limitMs);
    EXPECT_FALSE(job.Ended());
  }
}

// Runs last in this file: the quit request stays for the program once seen.
TEST(KitWait, AQuitRequestEndsTheWaitAndStaysQueued) {
  PostQuitMessage(0);
  EXPECT_EQ(kit::WaitUntil([] { return false; }, {}), kit::WaitEnd::Quit);
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

}  // namespace
