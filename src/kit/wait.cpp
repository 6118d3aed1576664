#include "wait.h"

#include <windows.h>

#include "clock.h"
#include "events.h"

namespace kit {

WaitEnd WaitUntil(const std::function<bool()>& done, const WaitOptions& options) {
  const bool fixed = ClockIsFixed() && !options.realTime;
  auto elapsed = [&] {
    return options.realTime ? static_cast<int64_t>(GetTickCount64()) : ElapsedMs();
  };
  const int64_t start = elapsed();
  for (;;) {
    DoEvents();
    if (QuitRequested()) return WaitEnd::Quit;
    if (done && done()) return WaitEnd::Done;
    const int64_t spent = elapsed() - start;
    if (options.limitMs >= 0 && spent >= options.limitMs) return WaitEnd::TimedOut;
    DWORD slice = options.sliceMs;
    if (options.limitMs >= 0 && !fixed && options.limitMs - spent < slice)
      slice = static_cast<DWORD>(options.limitMs - spent);
    if (fixed) {
      // A fixed clock moves only through the program: each slice counts as passed, while
      // the real sleep is the shortest there is.
      AdvanceClockMs(slice);
      slice = slice < 1 ? slice : 1;
    }
    if (options.sleep) {
      options.sleep(slice);
      continue;
    }
    HANDLE handles[1] = {static_cast<HANDLE>(options.handle)};
    MsgWaitForMultipleObjects(options.handle ? 1 : 0, handles, FALSE, slice, QS_ALLINPUT);
  }
}

bool WaitFor(int64_t ms, unsigned sliceMs) {
  return WaitUntil(nullptr, {ms, sliceMs, nullptr}) != WaitEnd::Quit;
}

}  // namespace kit
