#include "wait.h"

#include <windows.h>

#include "clock.h"
#include "events.h"

namespace kit {

namespace {

// The longest real sleep of a paced wait that no handle can end early.
constexpr DWORD kPacedLookMs = 100;

}  // namespace

WaitEnd WaitUntil(const std::function<bool()>& done, const WaitOptions& options) {
  const bool fixed = ClockIsFixed() && !options.realTime;
  // A fixed clock moved by the real time that passes, for an outside process's limit.
  const bool paced = fixed && options.outsideJob;
  auto elapsed = [&] {
    return options.realTime ? static_cast<int64_t>(GetTickCount64()) : ElapsedMs();
  };
  const int64_t start = elapsed();
  ULONGLONG lastTick = GetTickCount64();
  int64_t lastElapsed = ElapsedMs();
  for (;;) {
    DoEvents();
    if (QuitRequested()) return WaitEnd::Quit;
    if (done && done()) return WaitEnd::Done;
    const int64_t spent = elapsed() - start;
    if (options.limitMs >= 0 && spent >= options.limitMs) return WaitEnd::TimedOut;
    DWORD slice = options.sliceMs;
    // Without a handle only a look at `done` sees the end: a paced wait looks often.
    if (paced && !options.handle && slice > kPacedLookMs) slice = kPacedLookMs;
    if (options.limitMs >= 0 && (!fixed || paced) && options.limitMs - spent < slice)
      slice = static_cast<DWORD>(options.limitMs - spent);
    if (fixed && !paced) {
      // A fixed clock moves only through the program: each slice counts as passed, while
      // the real sleep is the shortest there is.
      AdvanceClockMs(slice);
      slice = slice < 1 ? slice : 1;
    }
    if (options.sleep) {
      options.sleep(slice);
    } else {
      HANDLE handles[1] = {static_cast<HANDLE>(options.handle)};
      MsgWaitForMultipleObjects(options.handle ? 1 : 0, handles, FALSE, slice, QS_ALLINPUT);
    }
    if (paced) {
      // The clock catches up with the real time since the last look (the pumping and
      // `done` included), less what the events moved it meanwhile: a test's advance still
      // counts, and a paced wait nested in an event is not counted twice.
      const ULONGLONG now = GetTickCount64();
      const int64_t behind = static_cast<int64_t>(now - lastTick) - (ElapsedMs() - lastElapsed);
      if (behind > 0) AdvanceClockMs(behind);
      lastTick = now;
      lastElapsed = ElapsedMs();
    }
  }
}

bool WaitFor(int64_t ms, unsigned sliceMs) {
  return WaitUntil(nullptr, {ms, sliceMs, nullptr}) != WaitEnd::Quit;
}

}  // namespace kit
