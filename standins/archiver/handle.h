// One owner for a kernel handle that CloseHandle releases (files, processes).
#pragma once
#include <windows.h>

#include <utility>

namespace archiver {

// Owns one handle. Both INVALID_HANDLE_VALUE and null count as empty, because different system
// calls report failure with one or the other.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() { reset(); }
  // The source is left empty, so only one destructor closes the handle.
  FileHandle(FileHandle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, INVALID_HANDLE_VALUE));
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // The old handle is closed before the new one is taken; operator= skips self-move, so a handle
  // never closes itself.
  void reset(HANDLE h = INVALID_HANDLE_VALUE) {
    if (valid()) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

}  // namespace archiver
