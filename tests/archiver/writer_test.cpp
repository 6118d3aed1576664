// The writer and reader together on faults a whole-process test cannot stage: a file that
// comes up short while it is read, and the data areas of encrypted files.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include "kit/text.h"
#include "rar5_reader.h"
#include "rar5_writer.h"
#include "testsupport.h"

namespace archiver {
namespace {

struct Source {
  std::string name;
  std::string bytes;
  uint64_t claimed;  // the size the header is told; more than the bytes: the file shrank
};

std::vector<FileRecord> WriteAndRead(const std::vector<Source>& sources, bool encrypted,
                                     std::vector<ArchiveWriter::Result>* results) {
  testsupport::TempDir dir;
  std::optional<ArchiveKey> key;
  if (encrypted) {
    ArchiveKey k;
    k.lg2Count = 4;  // few iterations: the key itself is proven by unar elsewhere
    NTSTATUS status = 0;
    EXPECT_TRUE(DeriveRar5Key("pass", k.salt, k.lg2Count, &k.key, &status));
    key = k;
  }
  ArchiveWriter w;
  DWORD error = 0;
  std::string archive = dir / "t.rar";
  EXPECT_TRUE(w.Create(kit::Wide(archive), key, &error));
  for (const Source& s : sources) {
    std::string path = dir / "src.bin";
    testsupport::WriteFile(path, s.bytes);
    FileHandle in(CreateFileW(kit::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    FileRecord f;
    f.name = s.name;
    f.size = s.claimed;
    f.mtime = 132580000000000000ull;
    results->push_back(w.AddFile(f, in.get(), &error));
  }
  EXPECT_TRUE(w.Finish(&error));

  ArchiveReader r;
  EXPECT_TRUE(r.Open(kit::Wide(archive), &error));
  std::vector<FileRecord> out;
  FileRecord f;
  ArchiveReader::Status st;
  while ((st = r.Next(&f)) == ArchiveReader::Status::kFile) out.push_back(f);
  EXPECT_EQ(st, ArchiveReader::Status::kEnd);
  return out;
}

uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()),
                                     static_cast<uInt>(s.size())));
}

TEST(Rar5Writer, AFileThatComesUpShortIsTakenBackOut) {
  std::string big(kReadBufferSize + 1000, 'b');
  std::vector<ArchiveWriter::Result> results;
  std::vector<FileRecord> files = WriteAndRead(
      {{"C_/a.txt", "alpha", 5}, {"C_/shrank.bin", big, big.size() + 10}, {"C_/c.txt", "gamma", 5}},
      false, &results);
  EXPECT_EQ(results, (std::vector<ArchiveWriter::Result>{ArchiveWriter::Result::kAdded,
                                                         ArchiveWriter::Result::kReadError,
                                                         ArchiveWriter::Result::kAdded}));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "C_/a.txt");
  EXPECT_EQ(files[1].name, "C_/c.txt");
  EXPECT_EQ(files[1].crc, Crc("gamma"));  // the CRC written back once the data was through
}

TEST(Rar5Writer, EncryptedDataAreasAreWholeBlocks) {
  std::vector<ArchiveWriter::Result> results;
  const std::vector<Source> sources = {{"C_/0", "", 0},
                                       {"C_/1", "x", 1},
                                       {"C_/16", std::string(16, 'y'), 16},
                                       {"C_/big", std::string(kReadBufferSize + 17, 'z'),
                                        kReadBufferSize + 17}};
  std::vector<FileRecord> files = WriteAndRead(sources, true, &results);
  ASSERT_EQ(files.size(), sources.size());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    EXPECT_TRUE(files[i].encrypted);
    EXPECT_EQ(files[i].size, sources[i].bytes.size());
    EXPECT_EQ(files[i].packedSize, (sources[i].bytes.size() + 15) / 16 * 16);
    EXPECT_EQ(files[i].crc, Crc(sources[i].bytes));
  }
  // One salt for the archive, a fresh IV for every file.
  EXPECT_EQ(memcmp(files[0].encryption.salt, files[1].encryption.salt, 16), 0);
  EXPECT_NE(memcmp(files[0].encryption.iv, files[1].encryption.iv, 16), 0);
}

}  // namespace
}  // namespace archiver
