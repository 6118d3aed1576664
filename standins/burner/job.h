// One image or burn at a time, written by a worker thread while the caller polls its state.
#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "iso_layout.h"
#include "settings.h"

namespace mcdbx {

// Codes of STATE.
enum State : long {
  kIdle = 0,
  kWriting = 1,
  kFinishing = 4,
  kPreparing = 5,
  kAborting = 6,
  kFailed = 8,
};

class Job {
 public:
  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() { Stop(); }

  // Stops a running operation (whatever its hold) and waits for the worker to end.
  void Stop();

  bool Running() const;
  // Writes `layout` into the open file `out` (which the job then owns) at `path`; false
  // (with `out` closed and deleted) when no worker can be started. With `drop` the file is
  // deleted at the end all the same.
  bool Start(std::shared_ptr<const Layout> layout, HANDLE out, std::wstring path, Hold hold,
             bool drop = false);
  void Abort();
  // The state code. An operation that ended aborted or failed shows that state to one
  // reader, then the state is idle: a poller always sees how it ended.
  long State();
  long BlocksWritten() const { return blocks_; }
  // The error the last operation ended with, handed out once; 0 when none.
  long TakeError() { return error_.exchange(0); }

 private:
  void Run(std::shared_ptr<const Layout> layout, HANDLE out, std::wstring path, Hold hold, bool drop);
  long Write(const Layout& layout, HANDLE out);
  long WriteBlocks(HANDLE out, const unsigned char* data, size_t bytes);
  // Waits as the hold asks; true when the operation is to stop.
  bool Held(Hold hold);
  bool Stopping() const { return abort_ || shutdown_; }

  std::thread worker_;
  std::atomic<long> state_{kIdle};
  std::atomic<long> blocks_{0};
  std::atomic<long> error_{0};
  std::atomic<bool> abort_{false};
  std::atomic<bool> shutdown_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace mcdbx
