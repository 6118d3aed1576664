// DIRECTORYRECURSE: the walk of one folder tree into the file list, noting the folders below
// it that cannot be listed.
#include <windows.h>

#include <cstdio>

#include "kit/files.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "run/data_util.h"
#include "run/scan.h"
#include "run/scan_walk.h"

namespace run {

namespace {

// Files are collected from the source folder and up to 13 levels below it: the 15th
// nested call adds nothing and visits nothing.
constexpr int kCallLimit = 15;
int gDepth = 0;
Progress* gPump = nullptr;  // the scan's progress while PREGLEDAJ walks
data::UnreadFolders* gUnread = nullptr;
data::ListingFault gFault;

struct DepthScope {
  DepthScope() { ++gDepth; }
  ~DepthScope() { --gDepth; }
};

bool Hidden(const WIN32_FIND_DATAW& fd) {
  return fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

bool IsFolder(const WIN32_FIND_DATAW& fd) {
  return fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
}

// A walked folder: its Windows-1250 path and, below a folder whose name has no
// Windows-1250 form, its real path (empty when the Windows-1250 path names it).
struct Folder {
  const std::string& path;
  const std::wstring& real;
  std::wstring Pattern(const std::string& mask) const {
    return real.empty() ? data::WidePath(path + "\\" + mask) : kit::LongPath(real + L"\\" + kit::Wide(mask));
  }
};

// Calls `each` for every entry of the listing of `mask` in `folder` (basic information,
// large fetches: the walk's cost is the listing itself). The error that kept the listing
// from starting or ended it early, 0 when it ran to its end.
template <class F>
DWORD List(const Folder& folder, const std::string& mask, F&& each) {
  if (gFault)
    if (DWORD error = gFault(folder.path)) return error;
  WIN32_FIND_DATAW fd;
  kit::FindHandle find(FindFirstFileExW(folder.Pattern(mask).c_str(), FindExInfoBasic, &fd,
                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return GetLastError();
  do {
    each(fd);
    if (gPump) gPump->Pump();
  } while (FindNextFileW(find.get(), &fd));
  const DWORD end = GetLastError();
  return end == ERROR_NO_MORE_FILES ? 0 : end;
}

// A listing that found nothing is no failure.
bool ListingFailed(DWORD error) {
  return error != 0 && error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES;
}

// Names holding "TMP" (upper case only) and names without "." are never collected.
bool Collected(const std::string& name) {
  return name.find("TMP") == std::string::npos && name.find('.') != std::string::npos;
}

void AddFile(const Folder& where, const WIN32_FIND_DATAW& fd,
             std::vector<settings::FileEntry>& list) {
  const std::string& folder = where.path;
  std::string name;
  const bool named = kit::NarrowName(fd.cFileName, name);
  if (!Collected(name)) return;
  // Below an unnamed folder the folder stands for its files.
  if (!named && where.real.empty() && gUnread)
    gUnread->AddUnnamed({folder + "\\" + name, kit::Unmappable(fd.cFileName), false});
  settings::FileEntry& e = list.emplace_back();
  e.path.reserve(folder.size() + 1 + name.size());
  e.path.append(folder).append(1, '\\').append(name);
  e.size = (static_cast<long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  e.lastWrite = (static_cast<uint64_t>(fd.ftLastWriteTime.dwHighDateTime) << 32) |
                fd.ftLastWriteTime.dwLowDateTime;
  e.attributes = fd.dwFileAttributes;
}

}  // namespace

data::WalkPump::WalkPump(Progress& progress) : previous_(gPump) { gPump = &progress; }
data::WalkPump::~WalkPump() { gPump = previous_; }

data::UnreadFolders::UnreadFolders() : previous_(gUnread) { gUnread = this; }
data::UnreadFolders::~UnreadFolders() { gUnread = previous_; }

void data::SetListingFault(ListingFault fault) { gFault = std::move(fault); }

std::string data::CodePoints(const std::wstring& chars) {
  return kit::CodePoints(chars, ", ");
}

namespace {

void Walk(const Folder& folder, const std::string& mask, std::vector<settings::FileEntry>& list) {
  DepthScope depth;
  if (gDepth >= kCallLimit) return;

  // With the mask "*.*" the one listing gives both the files and the folders.
  const bool allFiles = mask == "*.*";
  std::vector<std::wstring> folders;
  const DWORD error = List(folder, "*.*", [&](const WIN32_FIND_DATAW& fd) {
    if (Hidden(fd)) return;
    if (IsFolder(fd)) {
      if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0)
        folders.emplace_back(fd.cFileName);
    } else if (allFiles) {
      AddFile(folder, fd, list);
    }
  });
  // The walked folder itself is the caller's to judge (a missing source folder).
  if (gUnread && gDepth > 1 && ListingFailed(error)) gUnread->Add(folder.path, error);
  if (!allFiles) {
    List(folder, mask, [&](const WIN32_FIND_DATAW& fd) {
      if (!Hidden(fd) && !IsFolder(fd)) AddFile(folder, fd, list);
    });
  }
  std::string name;
  for (const std::wstring& wide : folders) {
    const bool named = kit::NarrowName(wide, name);
    const std::string path = folder.path + "\\" + name;
    if (named && folder.real.empty()) {
      Walk({path, folder.real}, mask, list);
      continue;
    }
    // Its files are listed by the real path, under a path that shows the folder with "?".
    if (folder.real.empty() && gUnread) gUnread->AddUnnamed({path, kit::Unmappable(wide), true});
    const std::wstring real = (folder.real.empty() ? kit::Wide(folder.path) : folder.real) + L"\\" + wide;
    Walk({path, real}, mask, list);
  }
}

}  // namespace

std::vector<settings::FileEntry>& DIRECTORYRECURSE(const std::string& folder,
                                                   const std::string& mask,
                                                   std::vector<settings::FileEntry>& list) {
  const std::wstring named;
  Walk({folder, named}, mask, list);
  return list;
}

}  // namespace run
