// The one wait of the program's long work: archiver end markers, a running archiver, the
// end of the scheduled minute, a burn's state, a server's reply. It lets pending window
// events run, sleeps only in short real slices, ends at once on a quit request, and counts
// its limit in elapsed time (kit::ElapsedMs), which a change of the wall clock cannot bend.
#pragma once
#include <cstdint>
#include <functional>

namespace kit {

enum class WaitEnd { Done, TimedOut, Quit };

struct WaitOptions {
  int64_t limitMs = -1;     // elapsed time allowed; negative = no limit
  unsigned sliceMs = 100;   // longest real sleep between two looks at `done`
  void* handle = nullptr;   // optional object handle (a process) that also ends a slice
  // The limit counts real time (the system's ticks), not the program's clock: for waits on
  // another party that keeps real time, a server's reply, whatever clock a test set.
  bool realTime = false;
  // The limit is another process's (an archiver job, a batch): a fixed test clock then
  // moves by the real time the wait took instead of a whole slice per look, so the limit
  // passes no faster than the process can work. Waits of the program's own (the end of a
  // minute) leave it off and pass a fixed clock's time at once.
  bool outsideJob = false;
  // A slice's own sleep of at most the given milliseconds, for what is no object handle
  // (a socket's select); it should return early when `done` may have become true. Unset:
  // the slice sleeps until a window message or `handle` arrives.
  std::function<void(unsigned ms)> sleep;
};

// Looks at `done` first and after every slice; Done as soon as it is true.
WaitEnd WaitUntil(const std::function<bool()>& done, const WaitOptions& options = {});

// Waits `ms` of elapsed time (pumping, ending early on a quit). True unless quit.
bool WaitFor(int64_t ms, unsigned sliceMs = 100);

}  // namespace kit
