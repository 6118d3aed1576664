// The one wait of long work: its limit in elapsed time, its end on a quit request, and
// the clocks it counts by.
#include <gtest/gtest.h>

#include <windows.h>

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
  Sleep(50);
  EXPECT_GE(kit::ElapsedMs(), 4 * 1000);
  kit::DateTime now = kit::Now();
  EXPECT_EQ(now.hour, 2);
  EXPECT_GE(now.minute * 60 + now.second, 4);
  kit::UseRealClock();
}

// Runs last in this file: the quit request stays for the program once seen.
TEST(KitWait, AQuitRequestEndsTheWaitAndStaysQueued) {
  PostQuitMessage(0);
  EXPECT_EQ(kit::WaitUntil([] { return false; }, {}), kit::WaitEnd::Quit);
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

}  // namespace
