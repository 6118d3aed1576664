// Walks the headers of a RAR 5 archive, skipping data areas, for the bare listing.
#pragma once
#include <windows.h>

#include <string>

#include "handle.h"
#include "rar5_headers.h"

namespace archiver {

class ArchiveReader {
 public:
  enum class Status {
    kFile,               // *out holds the next file header
    kEnd,                // the end of archive block
    kNotRar5,            // no RAR 5 signature
    kOldFormat,          // a RAR 4 archive
    kEncryptedHeaders,   // headers encrypted: not something these stand-ins write
    kBadCrc,             // a header's checksum does not match
    kDamaged,            // a header that cannot be parsed, or the archive ends inside one
    kReadError,
  };

  bool Open(const std::wstring& path, DWORD* error);
  Status Next(FileRecord* out);
  DWORD error() const { return error_; }

 private:
  bool Read(size_t n, std::string* out, bool* short_read);
  bool Skip(uint64_t n);

  FileHandle in_;
  bool started_ = false;
  DWORD error_ = 0;
  std::string header_;
};

}  // namespace archiver
