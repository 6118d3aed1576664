// The files inserted for the next image or burn, with the names they get on the disc.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace mcdbx {

struct DiscFile {
  std::vector<std::wstring> folder;  // folders below the disc's root, outermost first
  std::wstring name;                 // the source's own name
  std::wstring source;               // full path of the file to copy
  unsigned long long size = 0;
  FILETIME written{};                // last write time (UTC)
};

// Longest name of a file or folder on the disc (Joliet's limit, in UTF-16 units) and the
// deepest folder below the root (ISO 9660 allows eight levels, the root included).
inline constexpr size_t kMaxNameLength = 64;
inline constexpr size_t kMaxFolderDepth = 7;

class FileList {
 public:
  // Adds `source` under its own name in the disc folder `discFolder` ("\" is the root).
  // Returns an error number; on an error nothing is added.
  long Insert(const std::wstring& discFolder, const std::wstring& source);
  void Clear() { files_.clear(); }
  // Reads sizes and times again; drops files that have gone and reports that.
  long Refresh();
  const std::vector<DiscFile>& files() const { return files_; }

 private:
  std::vector<DiscFile> files_;
};

// Equal for Windows' file names: ignoring case.
bool SameName(const std::wstring& a, const std::wstring& b);

}  // namespace mcdbx
