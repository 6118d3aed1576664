// The format's fields and the file header, read back as written: sizes beyond 4 GiB,
// UTF-8 names, the time and encryption records.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "rar5_bytes.h"
#include "rar5_headers.h"

namespace archiver {
namespace {

// Each value sits at or next to a length boundary. At seven bits a byte, 127 and 128, and 16383
// and 16384, are where one, two and three bytes meet. The 4 GiB pair needs more than 32 bits, and
// UINT64_MAX needs ten bytes. Reading a value back must use up exactly what was written.
TEST(Rar5Bytes, VintsRoundTripAndKeepTheirLength) {
  const uint64_t values[] = {0, 1, 127, 128, 16383, 16384, 0xFFFFFFFFull, 0x100000005ull,
                             5ull << 30, UINT64_MAX};
  for (uint64_t v : values) {
    ByteWriter w;
    w.Vint(v);
    EXPECT_EQ(w.size(), VintSize(v)) << v;
    ByteReader r(w.str());
    uint64_t back = 0;
    EXPECT_TRUE(r.Vint(&back));
    EXPECT_EQ(back, v);
    EXPECT_EQ(r.remaining(), 0u);
  }
  ByteWriter w;
  w.Vint(300);
  // 300 is 0b100101100: its low seven bits, 0x2C, plus the continuation bit 0x80 give 0xAC, and
  // 300 >> 7 = 2 is the last byte.
  EXPECT_EQ(w.str(), std::string("\xAC\x02", 2));  // low seven bits first
}

TEST(Rar5Bytes, BrokenVintsFail) {
  uint64_t v = 0;
  EXPECT_FALSE(ByteReader(std::string("\x80\x80", 2)).Vint(&v));           // ends inside
  // Nine bytes carry 63 bits, so a tenth byte may only hold 0 or 1. Here an eleventh byte follows,
  // and on the next line the tenth byte's 0x02 would set bit 64.
  EXPECT_FALSE(ByteReader(std::string(10, '\xFF') + '\x01').Vint(&v));      // over 64 bits
  EXPECT_FALSE(ByteReader(std::string(9, '\xFF') + '\x02').Vint(&v));       // bit 64 set
  EXPECT_FALSE(ByteReader(std::string()).Vint(&v));
}

// Splits a header into its CRC32, the vint size of the rest and the block. It checks that the size
// covers exactly the remaining bytes, then runs the block parser and the file parser on what
// follows.
FileRecord Parsed(const std::string& header) {
  ByteReader r(header);
  uint32_t crc = 0;
  uint64_t size = 0;
  EXPECT_TRUE(r.U32(&crc));
  EXPECT_TRUE(r.Vint(&size));
  EXPECT_EQ(size, r.remaining());
  Block block;
  EXPECT_TRUE(ParseBlock(std::string_view(header).substr(r.position()), &block));
  EXPECT_EQ(block.type, kBlockFile);
  FileRecord f;
  EXPECT_TRUE(ParseFileBlock(block, &f));
  return f;
}

TEST(Rar5Headers, FileHeaderReadsBackBigSizesNamesAndRecords) {
  FileRecord f;
  f.name = "C_/Podaci/\xC4\x8D" "a\xC5\xA1" "a.dbf";  // "čaša" in UTF-8
  f.size = (5ull << 30) + 3;                          // over 4 GiB
  f.packedSize = (5ull << 30) + 16;
  f.attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
  f.mtime = 132580000001234567ull;
  f.crc = 0xDEADBEEF;
  f.encrypted = true;
  f.encryption.lg2Count = 15;
  for (int i = 0; i < 16; ++i) f.encryption.salt[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 16; ++i) f.encryption.iv[i] = static_cast<uint8_t>(0xA0 + i);
  for (int i = 0; i < 12; ++i) f.encryption.check[i] = static_cast<uint8_t>(0x50 + i);

  FileRecord back = Parsed(FileHeader(f));
  EXPECT_EQ(back.name, f.name);
  EXPECT_EQ(back.size, f.size);
  EXPECT_EQ(back.packedSize, f.packedSize);
  EXPECT_EQ(back.attributes, f.attributes);
  EXPECT_EQ(back.mtime, f.mtime);
  EXPECT_EQ(back.crc, f.crc);
  EXPECT_TRUE(back.encrypted);
  EXPECT_EQ(back.encryption.lg2Count, 15);
  EXPECT_EQ(memcmp(back.encryption.salt, f.encryption.salt, 16), 0);
  EXPECT_EQ(memcmp(back.encryption.iv, f.encryption.iv, 16), 0);
  EXPECT_EQ(memcmp(back.encryption.check, f.encryption.check, 12), 0);
}

TEST(Rar5Headers, TheCrcDoesNotChangeTheHeaderLength) {
  // The writer rewrites a header in place once the data's CRC is known.
  FileRecord f;
  f.name = "C_/a.txt";
  f.size = f.packedSize = 70000;
  f.mtime = 1;
  f.crc = 0;
  std::string first = FileHeader(f);
  f.crc = 0xFFFFFFFF;
  // A CRC of 0 and a CRC of 0xFFFFFFFF give headers of the same length, so the CRC has a fixed
  // width in the header rather than being a vint.
  EXPECT_EQ(FileHeader(f).size(), first.size());
}

TEST(Rar5Headers, AnEmptyFileStillDeclaresItsDataArea) {
  // Readers reject a file block without the data-area flag, even for zero bytes.
  FileRecord f;
  f.name = "C_/empty.txt";
  std::string h = FileHeader(f);
  ByteReader r(h);
  uint32_t crc;
  uint64_t size;
  r.U32(&crc);
  r.Vint(&size);
  Block b;
  ASSERT_TRUE(ParseBlock(std::string_view(h).substr(r.position()), &b));
  // A default record has size zero, so the flag must be present even though the data size is 0.
  EXPECT_TRUE(b.flags & kBlockHasData);
  EXPECT_EQ(b.dataSize, 0u);
}

TEST(Rar5Headers, TruncatedHeadersDoNotParse) {
  FileRecord f;
  f.name = "C_/a.txt";
  f.mtime = 5;
  std::string h = FileHeader(f);
  ByteReader r(h);
  uint32_t crc;
  uint64_t size;
  r.U32(&crc);
  r.Vint(&size);
  std::string_view body = std::string_view(h).substr(r.position());
  // Every strict prefix of the block, from empty to one byte short, must fail either in the block
  // parse or in the file parse.
  for (size_t cut = 0; cut < body.size(); ++cut) {
    Block b;
    FileRecord back;
    EXPECT_FALSE(ParseBlock(body.substr(0, cut), &b) && ParseFileBlock(b, &back)) << cut;
  }
}

}  // namespace
}  // namespace archiver
