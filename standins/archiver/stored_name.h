// The name a listed file gets inside the archive.
#pragma once
#include <string>
#include <string_view>

namespace archiver {

enum class PathMode {
  kWithoutDrive,  // the path from the root: C:\DATA\a.txt -> DATA/a.txt
  kWithDrive,     // -ep3: the drive letter and '_' first: C:\DATA\a.txt -> C_/DATA/a.txt
};

// From a full path (FullPath's form). The archive separates folders with '/'; a share
// \\srv\share\x.doc becomes __srv/share/x.doc with the drive, share/x.doc without it.
// Empty when the path has no name below its root.
std::wstring StoredName(std::wstring_view fullPath, PathMode mode);

}  // namespace archiver
