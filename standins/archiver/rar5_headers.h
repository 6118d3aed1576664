// The blocks of a RAR 5 archive that the stand-ins write and read: signature, main archive
// header, file header (stored data, CRC-32, Windows attributes, modification time, the file
// encryption record) and end of archive.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace archiver {

constexpr std::string_view kRar5Signature{"Rar!\x1a\x07\x01\x00", 8};
constexpr std::string_view kRar4Signature{"Rar!\x1a\x07\x00", 7};

enum BlockType : uint64_t {
  kBlockMain = 1,
  kBlockFile = 2,
  kBlockService = 3,
  kBlockArchiveEncryption = 4,
  kBlockEnd = 5,
};

// Flags of every block.
constexpr uint64_t kBlockHasExtra = 0x0001;
constexpr uint64_t kBlockHasData = 0x0002;
// The largest header a reader must accept.
constexpr uint64_t kMaxHeaderSize = 2 * 1024 * 1024;

struct EncryptionRecord {
  uint8_t lg2Count = 0;  // PBKDF2 runs 2^lg2Count iterations
  uint8_t salt[16] = {};
  uint8_t iv[16] = {};
  uint8_t check[12] = {};  // password check value (8) and its checksum (4)
};

struct FileRecord {
  std::string name;         // UTF-8, folders separated by '/'
  uint64_t size = 0;        // the file's own size
  uint64_t packedSize = 0;  // its data area: the size, rounded up to 16 when encrypted
  uint32_t attributes = 0;  // Windows file attributes
  uint64_t mtime = 0;       // FILETIME (UTC); 0 when the header carries none
  uint32_t crc = 0;         // CRC-32 of the file's own bytes
  bool directory = false;
  bool encrypted = false;
  EncryptionRecord encryption;
};

// The signature and the main archive header.
std::string ArchiveStart();
std::string EndHeader();
// A whole file header: its CRC, size and fields. Its length depends only on the sizes and
// the name, never on the CRC, so the header can be written again once the CRC is known.
std::string FileHeader(const FileRecord& file);

// One block's body: what follows the header CRC and the header size field.
struct Block {
  uint64_t type = 0;
  uint64_t flags = 0;
  uint64_t dataSize = 0;
  std::string_view fields;  // the type's own fields
  std::string_view extra;   // the extra area
};
bool ParseBlock(std::string_view body, Block* out);
bool ParseFileBlock(const Block& block, FileRecord* out);

}  // namespace archiver
