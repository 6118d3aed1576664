// The worker: streams the layout's head and then every file's data into the target file,
// counting blocks, checking for an abort between chunks; a stopped or failed operation
// deletes what it had written, so no half image is left to be mistaken for a whole one.
#include "job.h"

#include <vector>

#include "errors.h"

namespace mcdbx {
namespace {

// Writes go in chunks of 32 blocks (64 KiB), so Stopping() is checked before every chunk.
constexpr size_t kChunkBlocks = 32;

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE get() const { return h_; }
  // Close marks the handle invalid, so the destructor does not close it a second time.
  void Close() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

}  // namespace

void Job::Stop() {
  {
    // The flag is set under the mutex, so a worker in Held cannot check its predicate, miss the
    // notify and then sleep. shutdown_ is cleared after the join so that a later Start is not
    // stopped at once.
    std::lock_guard<std::mutex> lock(mutex_);
    shutdown_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  shutdown_ = false;
}

bool Job::Running() const {
  long s = state_;
  // Preparing, writing and finishing count as running.
  return s != kIdle && s != kAborting && s != kFailed;
}

bool Job::Start(std::shared_ptr<const Layout> layout, HANDLE out, std::wstring path, Hold hold,
                bool drop) {
  // An ended worker must be joined before it is reassigned, because assigning to a joinable
  // std::thread terminates the program.
  if (worker_.joinable()) worker_.join();  // the previous one has ended: Running() was false
  abort_ = false;
  blocks_ = 0;
  error_ = 0;
  state_ = kPreparing;
  try {
    // Constructing std::thread can throw. The catch then undoes the start: the state goes back to
    // idle, `out` is closed and the file is deleted.
    worker_ = std::thread(&Job::Run, this, std::move(layout), out, path, hold, drop);
    return true;
  } catch (...) {
    state_ = kIdle;
    CloseHandle(out);
    DeleteFileW(path.c_str());
    return false;
  }
}

void Job::Abort() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    abort_ = true;
  }
  wake_.notify_all();
}

long Job::State() {
  long s = state_;
  // The exchange succeeds only while the state is still `s`, so only one reader sees an ended
  // state before it turns idle.
  if (s == kAborting || s == kFailed) state_.compare_exchange_strong(s, kIdle);
  return s;
}

bool Job::Held(Hold hold) {
  // With kNone the worker does not wait. kUntilAbort waits for Abort or Stop. Any other hold waits
  // only for Stop, and every wait ends in a stop.
  if (hold == Hold::kNone) return Stopping();
  std::unique_lock<std::mutex> lock(mutex_);
  if (hold == Hold::kUntilAbort)
    wake_.wait(lock, [&] { return abort_ || shutdown_; });
  else
    wake_.wait(lock, [&] { return shutdown_.load(); });
  return true;
}

void Job::Run(std::shared_ptr<const Layout> layout, HANDLE out, std::wstring path, Hold hold,
              bool drop) {
  // `file` closes `out` on every path out of Run.
  Handle file(out);
  state_ = kWriting;
  long error = kNoError;
  try {
    // The head goes first, so a held operation has written its first blocks.
    error = WriteBlocks(out, layout->head.data(), layout->head.size());
    // The hold is checked only after the head is written, so a held operation has its first blocks
    // on file.
    if (error == kNoError && Held(hold)) error = kAborted;
    if (error == kNoError) error = Write(*layout, out);
  } catch (...) {  // nothing may leave a thread function
    error = kWriteFailed;
  }
  if (error == kNoError) {
    state_ = kFinishing;
    if (!FlushFileBuffers(out)) error = kWriteFailed;
  }
  file.Close();
  if (error != kNoError || drop) DeleteFileW(path.c_str());
  // error_ is stored before state_, so a poller that sees the ended state can read the error.
  error_ = error;
  state_ = error == kNoError ? kIdle : error == kAborted ? kAborting : kFailed;
}

long Job::WriteBlocks(HANDLE out, const unsigned char* data, size_t bytes) {
  while (bytes > 0) {
    if (Stopping()) return kAborted;
    // Only whole blocks are counted. Callers pass the head, which is whole blocks, or padded
    // chunks.
    size_t n = std::min(bytes, kChunkBlocks * kBlockSize);
    DWORD written = 0;
    if (!WriteFile(out, data, static_cast<DWORD>(n), &written, nullptr) || written != n)
      return kWriteFailed;
    data += n;
    bytes -= n;
    blocks_ += static_cast<long>(n / kBlockSize);
  }
  return kNoError;
}

long Job::Write(const Layout& layout, HANDLE out) {
  std::vector<unsigned char> buffer(kChunkBlocks * kBlockSize);
  for (const FileExtent& extent : layout.files) {
    if (extent.size == 0) continue;
    Handle in(CreateFileW(extent.source.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    // A source whose size has changed since the layout gives kReadFailed instead of an image with
    // wrong extents.
    if (in.get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(in.get(), &size) ||
        static_cast<unsigned long long>(size.QuadPart) != extent.size)
      return kReadFailed;
    unsigned long long left = extent.size;
    while (left > 0) {
      size_t want = static_cast<size_t>(std::min<unsigned long long>(left, buffer.size()));
      DWORD got = 0;
      if (!ReadFile(in.get(), buffer.data(), static_cast<DWORD>(want), &got, nullptr) || got != want)
        return kReadFailed;
      left -= want;
      // The last chunk is zero-padded to a whole block: a 5000-byte file is written as 6144 bytes,
      // 1144 of them zeros.
      size_t padded = (want + kBlockSize - 1) / kBlockSize * kBlockSize;
      std::fill(buffer.begin() + static_cast<long>(want), buffer.begin() + static_cast<long>(padded), 0);
      if (long error = WriteBlocks(out, buffer.data(), padded)) return error;
    }
  }
  return kNoError;
}

}  // namespace mcdbx
