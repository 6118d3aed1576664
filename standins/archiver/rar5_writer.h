// Writes a RAR 5 archive one stored file at a time, streaming each file through a fixed
// buffer; with a key the data areas are encrypted.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "handle.h"
#include "rar5_crypt.h"
#include "rar5_headers.h"

namespace archiver {

constexpr size_t kReadBufferSize = 1 << 20;

struct ArchiveKey {
  Rar5Key key;
  uint8_t salt[16] = {};
  uint8_t lg2Count = kKdfLg2Count;
};

class ArchiveWriter {
 public:
  enum class Result { kAdded, kReadError, kWriteError };

  // Creates (or replaces) the archive and writes its start; false with the system's error.
  bool Create(const std::wstring& path, std::optional<ArchiveKey> key, DWORD* error);
  // Adds `size` bytes of an open file as `file` (name, attributes, mtime). A read error
  // takes the entry back out, so the archive stays whole; a write error is final.
  Result AddFile(FileRecord file, HANDLE source, DWORD* error);
  // Writes the end of the archive and closes it.
  bool Finish(DWORD* error);
  // Closes and deletes an archive that cannot be finished.
  void Discard();

  HANDLE handle() const { return out_.get(); }
  uint64_t filesAdded() const { return filesAdded_; }

 private:
  bool Write(const void* data, size_t size, DWORD* error);
  bool Seek(uint64_t offset, DWORD* error);

  FileHandle out_;
  std::wstring path_;
  std::optional<ArchiveKey> key_;
  uint64_t offset_ = 0;
  uint64_t filesAdded_ = 0;
  std::string buffer_;
};

}  // namespace archiver
