/*
 * Reads an archive in order with Win32 file calls. Open must come first; each call to Next checks
 * the signature once, then walks block after block until it meets a file, the end block or a
 * problem. Each header is read in full and checked against its CRC before parsing, while data
 * areas are skipped by moving the file pointer. Read failures keep the system error in error_ for
 * error().
 */
#include "rar5_reader.h"

#include <zlib.h>

#include "rar5_bytes.h"

namespace archiver {

bool ArchiveReader::Open(const std::wstring& path, DWORD* error) {
  // Other processes may keep reading, writing or deleting the file while it is listed.
  in_.reset(CreateFileW(path.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr));
  if (!in_.valid()) {
    *error = GetLastError();
    return false;
  }
  return true;
}

bool ArchiveReader::Read(size_t n, std::string* out, bool* shortRead) {
  out->resize(n);
  size_t got = 0;
  *shortRead = false;
  while (got < n) {
    DWORD r = 0;
    if (!ReadFile(in_.get(), out->data() + got, static_cast<DWORD>(n - got), &r, nullptr)) {
      error_ = GetLastError();
      return false;
    }
    // A zero-byte read is end of file: the caller learns of it through shortRead and keeps what
    // was read so far.
    if (r == 0) {
      *shortRead = true;
      out->resize(got);
      return false;
    }
    got += r;
  }
  return true;
}

bool ArchiveReader::Skip(uint64_t n) {
  LARGE_INTEGER by;
  by.QuadPart = static_cast<LONGLONG>(n);
  if (!SetFilePointerEx(in_.get(), by, nullptr, FILE_CURRENT)) {
    error_ = GetLastError();
    return false;
  }
  return true;
}

ArchiveReader::Status ArchiveReader::Next(FileRecord* out) {
  bool shortRead = false;
  if (!started_) {
    std::string sig;
    // A short read still goes on to the comparisons, so a truncated file is judged by the bytes it
    // has.
    if (!Read(kRar5Signature.size(), &sig, &shortRead) && !shortRead) return Status::kReadError;
    if (sig == kRar5Signature) {
      started_ = true;
    } else if (sig.compare(0, kRar4Signature.size(), kRar4Signature) == 0) {
      return Status::kOldFormat;
    } else {
      return Status::kNotRar5;
    }
  }
  for (;;) {
    // CRC-32, then the header size as a vint of at most 3 bytes (2 MB), read byte by byte.
    std::string crcBytes;
    if (!Read(4, &crcBytes, &shortRead)) return shortRead ? Status::kDamaged : Status::kReadError;
    std::string sizeField;
    uint64_t size = 0;
    for (int i = 0;; ++i) {
      std::string b;
      if (!Read(1, &b, &shortRead)) return shortRead ? Status::kDamaged : Status::kReadError;
      sizeField += b;
      // Example: size bytes 0x80 0x01 give 0 + (1 << 7) = 128; a third byte with its top bit set
      // is refused, capping the size at 2^21 - 1.
      size |= static_cast<uint64_t>(b[0] & 0x7F) << (7 * i);
      if (!(b[0] & 0x80)) break;
      if (i == 2) return Status::kDamaged;
    }
    if (size == 0 || size > kMaxHeaderSize) return Status::kDamaged;
    if (!Read(static_cast<size_t>(size), &header_, &shortRead))
      return shortRead ? Status::kDamaged : Status::kReadError;

    // The stored CRC covers the size field's raw bytes followed by the header body, as Frame
    // writes it.
    uint32_t stored = 0;
    ByteReader(crcBytes).U32(&stored);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(sizeField.data()),
                      static_cast<uInt>(sizeField.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(header_.data()),
                static_cast<uInt>(header_.size()));
    if (crc != stored) return Status::kBadCrc;

    Block block;
    if (!ParseBlock(header_, &block)) return Status::kDamaged;
    switch (block.type) {
      case kBlockArchiveEncryption:
        return Status::kEncryptedHeaders;
      case kBlockEnd:
        return Status::kEnd;
      case kBlockFile:
        if (!ParseFileBlock(block, out)) return Status::kDamaged;
        if (!Skip(block.dataSize)) return Status::kReadError;
        return Status::kFile;
      default:
        // Main header, service blocks (comments, streams) and what a later format adds.
        if (!Skip(block.dataSize)) return Status::kReadError;
        break;
    }
  }
}

}  // namespace archiver
