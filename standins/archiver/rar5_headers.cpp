/*
 * Builds and parses the byte layout of RAR 5 blocks. Each writer gathers the type's fields into a
 * ByteWriter body and hands it to Frame, which puts the body's size vint and a CRC-32 over size
 * and body in front. A file header's extra records (encryption, time) are built first so their
 * total size can go into the body. On the reading side, ParseBlock splits a body into common
 * fields, type fields and extra area, and ParseFileBlock turns a file block into a FileRecord.
 */
#include "rar5_headers.h"

#include <zlib.h>

#include <cstring>

#include "rar5_bytes.h"

namespace archiver {

namespace {

// File flags.
constexpr uint64_t kFileDirectory = 0x0001;
constexpr uint64_t kFileHasCrc = 0x0004;
// Extra records of a file header.
constexpr uint64_t kRecordEncryption = 0x01;
constexpr uint64_t kRecordTime = 0x03;
constexpr uint64_t kTimeHasMtime = 0x0002;  // without 0x0001 the times are FILETIMEs
constexpr uint64_t kEncryptionHasCheck = 0x0001;
constexpr uint64_t kHostWindows = 0;

// zlib's crc32 with a zero seed gives the standard CRC-32 of the bytes.
uint32_t Crc32(std::string_view bytes) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// CRC-32 and size in front of a body.
std::string Frame(const std::string& body) {
  // The CRC covers the size field as well as the body, which is why the size goes into a separate
  // buffer first.
  ByteWriter sized;
  sized.Vint(body.size());
  sized.Bytes(body);
  ByteWriter whole;
  whole.U32(Crc32(sized.str()));
  whole.Bytes(sized.str());
  return whole.str();
}

// A record's size counts its type vint and data but not the size field itself: a 9-byte time
// record of type 3 gets size 10.
void Record(ByteWriter* extra, uint64_t type, const std::string& data) {
  extra->Vint(VintSize(type) + data.size());
  extra->Vint(type);
  extra->Bytes(data);
}

}  // namespace

std::string ArchiveStart() {
  ByteWriter body;
  body.Vint(kBlockMain);
  body.Vint(0);  // block flags
  body.Vint(0);  // archive flags: one volume, not solid
  return std::string(kRar5Signature) + Frame(body.str());
}

std::string EndHeader() {
  ByteWriter body;
  body.Vint(kBlockEnd);
  body.Vint(0);
  body.Vint(0);  // end flags: the last volume
  return Frame(body.str());
}

std::string FileHeader(const FileRecord& file) {
  ByteWriter extra;
  if (file.encrypted) {
    ByteWriter r;
    r.Vint(0);  // AES-256
    r.Vint(kEncryptionHasCheck);
    r.U8(file.encryption.lg2Count);
    r.Bytes(file.encryption.salt, sizeof file.encryption.salt);
    r.Bytes(file.encryption.iv, sizeof file.encryption.iv);
    r.Bytes(file.encryption.check, sizeof file.encryption.check);
    Record(&extra, kRecordEncryption, r.str());
  }
  if (file.mtime) {
    ByteWriter r;
    r.Vint(kTimeHasMtime);
    r.U64(file.mtime);
    Record(&extra, kRecordTime, r.str());
  }
  ByteWriter body;
  body.Vint(kBlockFile);
  // Every file block declares a data area, even when its packed size is 0.
  body.Vint(kBlockHasData | (extra.size() ? kBlockHasExtra : 0));
  if (extra.size()) body.Vint(extra.size());
  body.Vint(file.packedSize);
  // A directory gets no CRC flag, and the 4-byte CRC below is left out to match.
  body.Vint(file.directory ? kFileDirectory : kFileHasCrc);
  body.Vint(file.size);
  body.Vint(file.attributes);
  if (!file.directory) body.U32(file.crc);
  body.Vint(0);  // compression: version 0, stored, the smallest dictionary
  body.Vint(kHostWindows);
  body.Vint(file.name.size());
  body.Bytes(file.name);
  body.Bytes(extra.str());
  return Frame(body.str());
}

bool ParseBlock(std::string_view body, Block* out) {
  ByteReader r(body);
  uint64_t extraSize = 0;
  if (!r.Vint(&out->type) || !r.Vint(&out->flags)) return false;
  if ((out->flags & kBlockHasExtra) && !r.Vint(&extraSize)) return false;
  out->dataSize = 0;
  if ((out->flags & kBlockHasData) && !r.Vint(&out->dataSize)) return false;
  // What the common fields leave, minus the extra area, is the type's own fields; an extra size
  // larger than that remainder makes the block damaged.
  if (extraSize > r.remaining()) return false;
  size_t fieldsSize = r.remaining() - static_cast<size_t>(extraSize);
  out->fields = body.substr(r.position(), fieldsSize);
  out->extra = body.substr(r.position() + fieldsSize);
  return true;
}

bool ParseFileBlock(const Block& block, FileRecord* out) {
  ByteReader r(block.fields);
  uint64_t fileFlags = 0, attributes = 0, compression = 0, host = 0, nameSize = 0;
  if (!r.Vint(&fileFlags) || !r.Vint(&out->size) || !r.Vint(&attributes)) return false;
  uint32_t unixTime = 0;
  // Flag 0x0002 marks a 4-byte Unix time that FileHeader never writes; it must still be consumed
  // so that the CRC and name are read from the right place.
  if ((fileFlags & 0x0002) && !r.U32(&unixTime)) return false;
  out->crc = 0;
  if ((fileFlags & kFileHasCrc) && !r.U32(&out->crc)) return false;
  std::string_view name;
  if (!r.Vint(&compression) || !r.Vint(&host) || !r.Vint(&nameSize) ||
      !r.Bytes(static_cast<size_t>(nameSize), &name))
    return false;
  out->name.assign(name);
  out->attributes = static_cast<uint32_t>(attributes);
  out->directory = fileFlags & kFileDirectory;
  out->packedSize = block.dataSize;
  // Seconds since 1970 in FILETIME's units, should only the plain time be there.
  out->mtime = unixTime ? (static_cast<uint64_t>(unixTime) + 11644473600ull) * 10000000ull : 0;
  out->encrypted = false;

  ByteReader extra(block.extra);
  // Records are walked by their own size, so unknown types and the unread tails of known ones are
  // skipped without being parsed.
  while (extra.remaining()) {
    uint64_t size = 0, type = 0;
    if (!extra.Vint(&size)) return false;
    std::string_view rec;
    if (!extra.Bytes(static_cast<size_t>(size), &rec)) return false;
    ByteReader rr(rec);
    if (!rr.Vint(&type)) return false;
    if (type == kRecordEncryption) {
      uint64_t version = 0, flags = 0;
      std::string_view salt, iv;
      if (!rr.Vint(&version) || !rr.Vint(&flags) || !rr.U8(&out->encryption.lg2Count) ||
          !rr.Bytes(16, &salt) || !rr.Bytes(16, &iv))
        return false;
      memcpy(out->encryption.salt, salt.data(), 16);
      memcpy(out->encryption.iv, iv.data(), 16);
      std::string_view check;
      // A missing or short check value leaves out->encryption.check as it was rather than failing
      // the file.
      if ((flags & kEncryptionHasCheck) && rr.Bytes(12, &check))
        memcpy(out->encryption.check, check.data(), 12);
      out->encrypted = true;
    } else if (type == kRecordTime) {
      uint64_t flags = 0, filetime = 0;
      // Only the Windows form is read back; a Unix-time record keeps the plain time.
      if (rr.Vint(&flags) && !(flags & 0x0001) && (flags & kTimeHasMtime) && rr.U64(&filetime))
        out->mtime = filetime;
    }
  }
  return true;
}

}  // namespace archiver
