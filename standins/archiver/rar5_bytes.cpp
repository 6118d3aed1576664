/*
 * Encodes and decodes the archive's integer fields over a string buffer. The reader's methods
 * return false rather than reading past the end, and a failed Bytes moves the position to the end
 * so later reads fail too.
 */
#include "rar5_bytes.h"

namespace archiver {

// Example: 300 is written as 0xAC 0x02, the low seven bits first with the continuation bit set,
// then the remaining 2.
void ByteWriter::Vint(uint64_t v) {
  do {
    uint8_t b = v & 0x7F;
    v >>= 7;
    if (v) b |= 0x80;
    U8(b);
  } while (v);
}

void ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(uint64_t v) {
  for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

size_t VintSize(uint64_t v) {
  size_t n = 1;
  while (v >>= 7) ++n;
  return n;
}

bool ByteReader::Vint(uint64_t* v) {
  uint64_t value = 0;
  // Ten bytes carry 70 bits, enough for any 64-bit value.
  for (int shift = 0; shift < 70; shift += 7) {
    uint8_t b = 0;
    if (!U8(&b)) return false;
    // At shift 63 only the lowest bit still fits a uint64_t; any of bits 1 to 6 set would
    // overflow.
    if (shift == 63 && (b & 0x7E)) return false;  // more than 64 bits
    value |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) {
      *v = value;
      return true;
    }
  }
  pos_ = in_.size();
  return false;
}

bool ByteReader::U8(uint8_t* v) {
  if (pos_ >= in_.size()) return false;
  *v = static_cast<uint8_t>(in_[pos_++]);
  return true;
}

bool ByteReader::U32(uint32_t* v) {
  std::string_view b;
  if (!Bytes(4, &b)) return false;
  *v = 0;
  for (int i = 3; i >= 0; --i) *v = (*v << 8) | static_cast<uint8_t>(b[i]);
  return true;
}

bool ByteReader::U64(uint64_t* v) {
  std::string_view b;
  if (!Bytes(8, &b)) return false;
  *v = 0;
  for (int i = 7; i >= 0; --i) *v = (*v << 8) | static_cast<uint8_t>(b[i]);
  return true;
}

bool ByteReader::Bytes(size_t n, std::string_view* out) {
  if (n > remaining()) {
    pos_ = in_.size();
    return false;
  }
  *out = in_.substr(pos_, n);
  pos_ += n;
  return true;
}

}  // namespace archiver
