// The RAR 5 archive's basic fields: variable-length integers (7 bits a byte, low bits first,
// the top bit saying another byte follows) and little-endian fixed-size numbers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace archiver {

class ByteWriter {
 public:
  void Vint(uint64_t v);
  void U32(uint32_t v);
  void U64(uint64_t v);
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Bytes(std::string_view b) { out_.append(b); }
  void Bytes(const uint8_t* b, size_t n) { out_.append(reinterpret_cast<const char*>(b), n); }
  const std::string& str() const { return out_; }
  size_t size() const { return out_.size(); }

 private:
  std::string out_;
};

// Reads from a byte range; every read past its end fails and leaves the reader failed.
class ByteReader {
 public:
  explicit ByteReader(std::string_view in) : in_(in) {}
  bool Vint(uint64_t* v);
  bool U32(uint32_t* v);
  bool U64(uint64_t* v);
  bool U8(uint8_t* v);
  bool Bytes(size_t n, std::string_view* out);
  size_t remaining() const { return in_.size() - pos_; }
  size_t position() const { return pos_; }

 private:
  std::string_view in_;
  size_t pos_ = 0;
};

size_t VintSize(uint64_t v);

}  // namespace archiver
