// Laying out an ISO 9660 image with a Joliet tree: every block before the file data is
// made in memory; the file data follows, one extent per file, padded to whole blocks.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file_list.h"

namespace mcdbx {

inline constexpr uint32_t kBlockSize = 2048;

struct FileExtent {
  std::wstring source;
  unsigned long long size = 0;  // bytes copied from the source
  uint32_t block = 0;           // first block of its data (0 for an empty file)
};

struct Layout {
  std::vector<unsigned char> head;  // blocks 0 .. head.size() / 2048 - 1
  std::vector<FileExtent> files;    // in block order, right after the head
  uint32_t blocks = 0;              // the whole image
};

// `volume` names the volume; `now` dates the volume and its folders.
Layout LayOut(const std::vector<DiscFile>& files, const std::wstring& volume, FILETIME now);

// The name the primary (ISO 9660) tree gives a file or a folder: upper-case d-characters,
// Croatian letters without their marks, anything else '_'; a file keeps its extension.
std::string PrimaryFileName(const std::wstring& name);
std::string PrimaryFolderName(const std::wstring& name);

}  // namespace mcdbx
