#include "clock.h"

#include <windows.h>

#include "events.h"

namespace kit {

namespace {

bool gFixed = false;
int64_t gFixedTicks = 0;  // 100 ns units since 1601, as FILETIME counts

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

DateTime FromSystemTime(const SYSTEMTIME& st) {
  return DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek};
}

}  // namespace

DateTime Now() {
  if (gFixed) return FromSystemTime(FromTicks(gFixedTicks));
  SYSTEMTIME st;
  GetLocalTime(&st);
  return FromSystemTime(st);
}

int64_t NowSeconds() {
  if (gFixed) return gFixedTicks / 10000000;
  SYSTEMTIME st;
  GetLocalTime(&st);
  return ToTicks(st) / 10000000;
}

void SetClock(const DateTime& at) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(at.year);
  st.wMonth = static_cast<WORD>(at.month);
  st.wDay = static_cast<WORD>(at.day);
  st.wHour = static_cast<WORD>(at.hour);
  st.wMinute = static_cast<WORD>(at.minute);
  st.wSecond = static_cast<WORD>(at.second);
  gFixedTicks = ToTicks(st);
  gFixed = true;
}

void AdvanceClock(int64_t seconds) { gFixedTicks += seconds * 10000000; }

void UseRealClock() { gFixed = false; }

bool ClockIsFixed() { return gFixed; }

void Wait(unsigned milliseconds) {
  if (gFixed) {
    gFixedTicks += static_cast<int64_t>(milliseconds) * 10000;
    DoEvents();
    return;
  }
  ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    DoEvents();
    ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

}  // namespace kit
