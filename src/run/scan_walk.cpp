// DIRECTORYRECURSE: the walk of one folder tree into the file list.
#include <windows.h>

#include "kit/kit.h"
#include "run/data_util.h"
#include "run/scan.h"

namespace run {

namespace {

// Files are collected from the source folder and up to 13 levels below it: the 15th
// nested call adds nothing and visits nothing.
constexpr int kCallLimit = 15;
int gDepth = 0;

struct DepthScope {
  DepthScope() { ++gDepth; }
  ~DepthScope() { --gDepth; }
};

struct FindHandle {
  HANDLE h;
  ~FindHandle() {
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
  }
};

bool Hidden(const WIN32_FIND_DATAW& fd) {
  return fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

bool IsFolder(const WIN32_FIND_DATAW& fd) {
  return fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
}

// Calls `each` for every entry of the listing of `pattern` (basic information, large
// fetches: the walk's cost is the listing itself).
template <class F>
void List(const std::string& pattern, F&& each) {
  WIN32_FIND_DATAW fd;
  FindHandle find{FindFirstFileExW(data::WidePath(pattern).c_str(), FindExInfoBasic, &fd,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)};
  if (find.h == INVALID_HANDLE_VALUE) return;
  do {
    each(fd);
  } while (FindNextFileW(find.h, &fd));
}

// Names holding "TMP" (upper case only) and names without "." are never collected.
bool Collected(const std::string& name) {
  return name.find("TMP") == std::string::npos && name.find('.') != std::string::npos;
}

void AddFile(const std::string& folder, const WIN32_FIND_DATAW& fd,
             std::vector<settings::FileEntry>& list) {
  std::string name = kit::Narrow(fd.cFileName);
  if (!Collected(name)) return;
  settings::FileEntry& e = list.emplace_back();
  e.path.reserve(folder.size() + 1 + name.size());
  e.path.append(folder).append(1, '\\').append(name);
  e.size = (static_cast<long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  e.lastWrite = (static_cast<uint64_t>(fd.ftLastWriteTime.dwHighDateTime) << 32) |
                fd.ftLastWriteTime.dwLowDateTime;
  e.attributes = fd.dwFileAttributes;
}

}  // namespace

std::vector<settings::FileEntry>& DIRECTORYRECURSE(const std::string& folder,
                                                   const std::string& mask,
                                                   std::vector<settings::FileEntry>& list) {
  DepthScope depth;
  if (gDepth >= kCallLimit) return list;

  // With the mask "*.*" the one listing gives both the files and the folders.
  const bool allFiles = mask == "*.*";
  std::vector<std::wstring> folders;
  List(folder + "\\*.*", [&](const WIN32_FIND_DATAW& fd) {
    if (Hidden(fd)) return;
    if (IsFolder(fd)) {
      if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0)
        folders.emplace_back(fd.cFileName);
    } else if (allFiles) {
      AddFile(folder, fd, list);
    }
  });
  if (!allFiles) {
    List(folder + "\\" + mask, [&](const WIN32_FIND_DATAW& fd) {
      if (!Hidden(fd) && !IsFolder(fd)) AddFile(folder, fd, list);
    });
  }
  for (const std::wstring& name : folders) DIRECTORYRECURSE(folder + "\\" + kit::Narrow(name), mask, list);
  return list;
}

}  // namespace run
