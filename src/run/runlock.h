// The program folder's run lock, held while a run lasts. Internal to src/run; start-up asks
// about it through run.h (RunLockHeldElsewhere).
#pragma once
#include <string>

#include "kit/owned.h"

namespace run {

// A named mutex per program folder, so two instances (the service's and a person's) never
// share the work files and the archive. A run finding it held keeps trying for a while
// (letting events run), so a start-up probe elsewhere, which takes it for a moment, never
// makes the run refuse.
class RunLock {
 public:
  explicit RunLock(const std::string& programFolder);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  // A lock that could not be made at all does not stop the backup.
  bool Proceed() const { return held_ || !mutex_; }

 private:
  kit::KernelHandle mutex_;
  bool held_ = false;
};

// How long a run keeps trying for a lock held elsewhere before it refuses (5 s, far
// longer than any probe holds it); returns the previous value. Tests shorten it.
unsigned SetRunLockPatience(unsigned ms);

}  // namespace run
