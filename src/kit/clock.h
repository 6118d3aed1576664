// The one source of "now" for the whole program: dates in names, log stamps, the scheduler
// tick, the archiver watchdog and waits. Tests set and advance it; otherwise it is the
// local wall clock.
#pragma once
#include <cstdint>
#include <string>

namespace kit {

struct DateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  int dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
};

DateTime Now();
// Seconds since 1601-01-01 of Now(), for elapsed-time arithmetic.
int64_t NowSeconds();
// The moment the run under way started, else Now(): every name and date of a run (the
// archive's, the report's, the mail's, the rotation's day) comes from it, so a run that
// crosses midnight keeps its start day throughout.
DateTime RunStart();
// Holds `at` as RunStart() while it lives; a hold inside another changes nothing.
class RunStartHold {
 public:
  explicit RunStartHold(const DateTime& at);
  ~RunStartHold();
  RunStartHold(const RunStartHold&) = delete;
  RunStartHold& operator=(const RunStartHold&) = delete;

 private:
  bool owner_ = false;
};

// "dd.mm.yy hh:mm:ss", the stamp of log and report lines.
std::string Stamp(const DateTime& at);
std::string Stamp();  // of Now()

// Milliseconds of elapsed time since an arbitrary start, for limits and watchdogs. Real:
// the system's tick count, so setting the wall clock does not move it. Fixed: moves with
// AdvanceClock and Wait only. Scaled: the real ticks times the factor.
int64_t ElapsedMs();

// Test seams: a fixed clock that moves only when advanced.
void SetClock(const DateTime& at);
void AdvanceClock(int64_t seconds);
void AdvanceClockMs(int64_t milliseconds);
void UseRealClock();
bool ClockIsFixed();
// A running clock that starts at `at` and goes `factor` times as fast as real time (tests
// of whole processes: a watchdog of two hours passes in seconds). The test build of the
// program sets it from its clock switch when it starts; the shipped program never does.
void SetScaledClock(const DateTime& at, double factor);

// Waits the given milliseconds while letting pending window events run; with a fixed clock
// the clock is advanced instead and the wait is only a pass over pending events.
void Wait(unsigned milliseconds);

}  // namespace kit
