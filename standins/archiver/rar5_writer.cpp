/*
 * Writes a RAR 5 archive to a new file one entry at a time. Create writes the signature and main
 * header, each AddFile streams one source file in as stored (and optionally AES-encrypted) data,
 * and Finish writes the end block and flushes. offset_ tracks the file pointer so AddFile can
 * return to a header and rewrite it once the CRC is known. Discard closes and deletes a half-made
 * archive.
 */
#include "rar5_writer.h"

#include <zlib.h>

#include <cstring>

namespace archiver {

bool ArchiveWriter::Create(const std::wstring& path, std::optional<ArchiveKey> key, DWORD* error) {
  path_ = path;
  key_ = std::move(key);
  // CREATE_ALWAYS replaces any existing file at the path; others may read it meanwhile but not
  // write it.
  out_.reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out_.valid()) {
    *error = GetLastError();
    return false;
  }
  buffer_.resize(kReadBufferSize);
  std::string start = ArchiveStart();
  return Write(start.data(), start.size(), error);
}

bool ArchiveWriter::Write(const void* data, size_t size, DWORD* error) {
  const char* p = static_cast<const char*>(data);
  while (size) {
    // WriteFile takes a DWORD count, so large writes go in pieces of at most 1 GiB.
    DWORD chunk = static_cast<DWORD>(size > (1u << 30) ? (1u << 30) : size);
    DWORD written = 0;
    if (!WriteFile(out_.get(), p, chunk, &written, nullptr) || written == 0) {
      *error = GetLastError();
      // A zero-byte write with no error code still counts as a failure, reported as a full disk.
      if (*error == ERROR_SUCCESS) *error = ERROR_DISK_FULL;
      return false;
    }
    p += written;
    size -= written;
    offset_ += written;
  }
  return true;
}

bool ArchiveWriter::Seek(uint64_t offset, DWORD* error) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(out_.get(), to, nullptr, FILE_BEGIN)) {
    *error = GetLastError();
    return false;
  }
  offset_ = offset;
  return true;
}

ArchiveWriter::Result ArchiveWriter::AddFile(FileRecord file, HANDLE source, DWORD* error) {
  CbcEncryptor cipher;
  file.encrypted = key_.has_value();
  // Encrypted data areas are rounded up to the AES block: a 20-byte file takes 32 bytes, and a
  // 32-byte one stays at 32.
  file.packedSize = file.encrypted ? (file.size + 15) & ~uint64_t{15} : file.size;
  if (file.encrypted) {
    // Each file gets a fresh random IV, while the salt, iteration count, key and check come from
    // the archive-wide key.
    if (!RandomBytes(file.encryption.iv, sizeof file.encryption.iv)) {
      *error = ERROR_GEN_FAILURE;
      return Result::kWriteError;
    }
    file.encryption.lg2Count = key_->lg2Count;
    memcpy(file.encryption.salt, key_->salt, 16);
    memcpy(file.encryption.check, key_->key.check, 12);
    NTSTATUS status = 0;
    if (!cipher.Start(key_->key.key, file.encryption.iv, &status)) {
      *error = ERROR_GEN_FAILURE;
      return Result::kWriteError;
    }
  }

  // The header goes first with a blank CRC and is written again once the data is through.
  const uint64_t start = offset_;
  std::string header = FileHeader(file);
  if (!Write(header.data(), header.size(), error)) return Result::kWriteError;

  uLong crc = crc32(0, nullptr, 0);
  uint64_t left = file.size;
  bool readFailed = false;
  while (left) {
    // A whole buffer each time (a read may return less), so only the file's last piece
    // can fall short of a cipher block.
    const size_t want = static_cast<size_t>(left < buffer_.size() ? left : buffer_.size());
    size_t got = 0;
    while (got < want) {
      DWORD n = 0;
      if (!ReadFile(source, buffer_.data() + got, static_cast<DWORD>(want - got), &n, nullptr) ||
          n == 0) {
        // A file that shrank while it was read ends early: its header would lie.
        *error = GetLastError();
        if (*error == ERROR_SUCCESS) *error = ERROR_HANDLE_EOF;
        readFailed = true;
        break;
      }
      got += n;
    }
    if (readFailed) break;
    // The CRC is taken over the plain bytes, before padding and encryption.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer_.data()), static_cast<uInt>(got));
    left -= got;
    size_t out = got;
    if (file.encrypted) {
      // The last piece is padded with zeros to a whole block.
      size_t padded = (got + 15) & ~size_t{15};
      memset(buffer_.data() + got, 0, padded - got);
      NTSTATUS status = 0;
      if (!cipher.Encrypt(reinterpret_cast<uint8_t*>(buffer_.data()), padded, &status)) {
        *error = ERROR_GEN_FAILURE;
        return Result::kWriteError;
      }
      out = padded;
    }
    if (!Write(buffer_.data(), out, error)) return Result::kWriteError;
  }

  if (readFailed) {
    DWORD ignored = 0;
    // The partial entry is cut off by truncating the file at its header's start, so the next entry
    // is written where this one began; only a failed truncation counts as a write error.
    if (!Seek(start, &ignored) || !SetEndOfFile(out_.get())) {
      *error = GetLastError();
      return Result::kWriteError;
    }
    return Result::kReadError;
  }

  file.crc = static_cast<uint32_t>(crc);
  std::string final = FileHeader(file);
  const uint64_t end = offset_;
  // The final header has the same length as the first, so it overwrites exactly the placeholder
  // before the pointer returns to the end.
  if (!Seek(start, error) || !Write(final.data(), final.size(), error) || !Seek(end, error))
    return Result::kWriteError;
  ++filesAdded_;
  return Result::kAdded;
}

bool ArchiveWriter::Finish(DWORD* error) {
  std::string end = EndHeader();
  if (!Write(end.data(), end.size(), error)) return false;
  if (!FlushFileBuffers(out_.get())) {
    *error = GetLastError();
    return false;
  }
  out_.reset();
  return true;
}

void ArchiveWriter::Discard() {
  out_.reset();
  if (!path_.empty()) DeleteFileW(path_.c_str());
}

}  // namespace archiver
