/*
 * Keeps one process-wide clock that is in one of three modes and answers every "now" and
 * elapsed-time question from it. Real mode reads the local wall time and the system tick count.
 * Fixed mode returns stored values that move only through AdvanceClock, AdvanceClockMs or Wait.
 * Scaled mode adds the real ticks since SetScaledClock, times a factor, to a start moment.
 * RunStart keeps its own optional moment, set and cleared by the outermost RunStartHold.
 */
#include "clock.h"

#include <windows.h>

#include <optional>

#include "events.h"
#include "wait.h"

namespace kit {

namespace {

enum class Mode { Real, Fixed, Scaled };
Mode gMode = Mode::Real;
int64_t gFixedTicks = 0;    // 100 ns units since 1601, as FILETIME counts
int64_t gFixedElapsed = 0;  // ms, moves with the fixed clock
// Scaled clock: wall ticks at the moment it was set, the real tick count then, the factor.
int64_t gScaledStart = 0;
ULONGLONG gScaledTick0 = 0;
double gFactor = 1.0;

int64_t ToTicks(const SYSTEMTIME& st) {
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  return (static_cast<int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

SYSTEMTIME FromTicks(int64_t ticks) {
  FILETIME ft{static_cast<DWORD>(ticks & 0xffffffff), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME st;
  FileTimeToSystemTime(&ft, &st);
  return st;
}

SYSTEMTIME ToSystemTime(const DateTime& at) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(at.year);
  st.wMonth = static_cast<WORD>(at.month);
  st.wDay = static_cast<WORD>(at.day);
  st.wHour = static_cast<WORD>(at.hour);
  st.wMinute = static_cast<WORD>(at.minute);
  st.wSecond = static_cast<WORD>(at.second);
  return st;
}

DateTime FromSystemTime(const SYSTEMTIME& st) {
  return DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek};
}

// Real milliseconds since SetScaledClock, times the factor: with factor 60, 2000 real ms give
// 120000.
int64_t ScaledElapsed() {
  return static_cast<int64_t>(static_cast<double>(GetTickCount64() - gScaledTick0) * gFactor);
}

int64_t CurrentTicks() {
  switch (gMode) {
    case Mode::Fixed: return gFixedTicks;
    // Milliseconds times 10000 give FILETIME's 100 ns ticks.
    case Mode::Scaled: return gScaledStart + ScaledElapsed() * 10000;
    case Mode::Real: break;
  }
  SYSTEMTIME st;
  GetLocalTime(&st);
  return ToTicks(st);
}

}  // namespace

DateTime Now() {
  // Real mode reads the local time directly; the other modes convert their ticks back, and
  // FileTimeToSystemTime also fills in the day of the week.
  if (gMode == Mode::Real) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return FromSystemTime(st);
  }
  return FromSystemTime(FromTicks(CurrentTicks()));
}

namespace {
std::optional<DateTime> gRunStart;
}  // namespace

DateTime RunStart() { return gRunStart ? *gRunStart : Now(); }

// Only a hold made while no start is held owns it, so a nested hold neither replaces nor clears
// the outer moment.
RunStartHold::RunStartHold(const DateTime& at) : owner_(!gRunStart) {
  if (owner_) gRunStart = at;
}

RunStartHold::~RunStartHold() {
  if (owner_) gRunStart.reset();
}

// There are 10,000,000 ticks of 100 ns in a second.
int64_t NowSeconds() { return CurrentTicks() / 10000000; }

int64_t ElapsedMs() {
  switch (gMode) {
    case Mode::Fixed: return gFixedElapsed;
    case Mode::Scaled: return ScaledElapsed();
    case Mode::Real: break;
  }
  return static_cast<int64_t>(GetTickCount64());
}

void SetClock(const DateTime& at) {
  // The seconds of `at` are kept and its milliseconds are zero. gFixedElapsed is not reset, so
  // elapsed time goes on from where an earlier fixed clock left it.
  gFixedTicks = ToTicks(ToSystemTime(at));
  gMode = Mode::Fixed;
}

// Both values move in any mode, but only Fixed mode reads them.
void AdvanceClock(int64_t seconds) {
  gFixedTicks += seconds * 10000000;
  gFixedElapsed += seconds * 1000;
}

void AdvanceClockMs(int64_t milliseconds) {
  gFixedTicks += milliseconds * 10000;
  gFixedElapsed += milliseconds;
}

void UseRealClock() { gMode = Mode::Real; }

bool ClockIsFixed() { return gMode == Mode::Fixed; }

void SetScaledClock(const DateTime& at, double factor) {
  gScaledStart = ToTicks(ToSystemTime(at));
  gScaledTick0 = GetTickCount64();
  // A factor of zero or less becomes 1, real speed.
  gFactor = factor > 0 ? factor : 1.0;
  gMode = Mode::Scaled;
}

void Wait(unsigned milliseconds) {
  if (gMode == Mode::Fixed) {
    AdvanceClockMs(milliseconds);
    DoEvents();
    return;
  }
  // The second argument is the whole wait when it is under 100 ms, else 100.
  WaitFor(milliseconds, milliseconds < 100 ? milliseconds : 100);
}

}  // namespace kit
