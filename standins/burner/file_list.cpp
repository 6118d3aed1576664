// Checking inserted files: a file that exists, fits one ISO 9660 extent, and has a folder
// and a name that Joliet can carry and that no other inserted file already takes.
#include "file_list.h"

#include "errors.h"

namespace mcdbx {
namespace {

bool ValidName(const std::wstring& name) {
  if (name.empty() || name.size() > kMaxNameLength || name == L"." || name == L"..") return false;
  for (wchar_t c : name)
    if (c < 0x20 || c == L'*' || c == L'/' || c == L':' || c == L';' || c == L'?' ||
        c == L'\\')
      return false;
  return true;
}

// The folder's names; false when one is not valid or it is too deep.
bool SplitFolder(const std::wstring& text, std::vector<std::wstring>& parts) {
  std::wstring part;
  for (wchar_t c : text + L"\\") {
    if (c == L'\\' || c == L'/') {
      if (!part.empty()) {
        if (!ValidName(part)) return false;
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += c;
    }
  }
  return parts.size() <= kMaxFolderDepth;
}

bool SameFolder(const std::vector<std::wstring>& a, const std::vector<std::wstring>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameName(a[i], b[i])) return false;
  return true;
}

// True when `folder` + `name` would be a folder that `file` lies in, or the other way round.
bool FolderClash(const std::vector<std::wstring>& folder, const std::wstring& name,
                 const std::vector<std::wstring>& other) {
  if (other.size() <= folder.size()) return false;
  for (size_t i = 0; i < folder.size(); ++i)
    if (!SameName(folder[i], other[i])) return false;
  return SameName(name, other[folder.size()]);
}

long Stat(DiscFile& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.source.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return kFileNotFound;
  file.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  file.written = data.ftLastWriteTime;
  return file.size > 0xFFFFFFFFull ? kFileTooLarge : kNoError;
}

}  // namespace

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

long FileList::Insert(const std::wstring& discFolder, const std::wstring& source) {
  DiscFile file;
  file.source = source;
  if (long error = Stat(file)) return error;
  size_t slash = source.find_last_of(L"\\/");
  file.name = slash == std::wstring::npos ? source : source.substr(slash + 1);
  if (!ValidName(file.name) || !SplitFolder(discFolder, file.folder)) return kBadDiscPath;
  for (const DiscFile& other : files_) {
    if (SameFolder(file.folder, other.folder) && SameName(file.name, other.name))
      return kDuplicateName;
    if (FolderClash(file.folder, file.name, other.folder) ||
        FolderClash(other.folder, other.name, file.folder))
      return kDuplicateName;
  }
  files_.push_back(std::move(file));
  return kNoError;
}

long FileList::Refresh() {
  long first = kNoError;
  for (size_t i = 0; i < files_.size();) {
    long error = Stat(files_[i]);
    if (error == kNoError) {
      ++i;
      continue;
    }
    if (first == kNoError) first = error;
    files_.erase(files_.begin() + static_cast<long>(i));
  }
  return first;
}

}  // namespace mcdbx
