#include "files.h"

#include <windows.h>

#include "owned.h"
#include "text.h"

namespace kit {

std::wstring LongPath(const std::string& path) { return LongPath(Wide(path)); }

std::wstring LongPath(std::wstring w) {
  // The limit is MAX_PATH - 12, that is 248 characters, so a 250-character path is converted
  // although it is still under MAX_PATH.
  if (w.size() < MAX_PATH - 12) return w;  // room for "\*.*" and the file name of a listing
  // An already prefixed path comes back unchanged, so a second call adds no second prefix.
  if (w.rfind(L"\\\\?\\", 0) == 0) return w;
  bool unc = w.rfind(L"\\\\", 0) == 0;
  std::wstring single;
  single.reserve(w.size());
  for (size_t i = unc ? 2 : 0; i < w.size(); ++i) {
    wchar_t c = w[i] == L'/' ? L'\\' : w[i];
    if (c == L'\\' && !single.empty() && single.back() == L'\\') continue;
    single.push_back(c);
  }
  return (unc ? L"\\\\?\\UNC\\" : L"\\\\?\\") + single;
}

bool ReadWholeFile(const std::wstring& path, std::string& out) {
  out.clear();
  File file(CreateFileW(path.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  char buf[65536];
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) return false;
    // A successful read of zero bytes marks the end, so an empty file returns true with out empty.
    if (got == 0) return true;
    out.append(buf, got);
  }
}

bool ReadWholeFile(const std::string& path, std::string& out) { return ReadWholeFile(LongPath(path), out); }

std::string ReadWholeFile(const std::wstring& path) {
  std::string out;
  return ReadWholeFile(path, out) ? out : std::string();
}

std::string ReadWholeFile(const std::string& path) { return ReadWholeFile(LongPath(path)); }

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  File file(CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  // A write that reports fewer bytes than were asked for also counts as a failure.
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

void MakeFolderChain(const std::string& folder) {
  // Index 3 skips a drive root such as C:\. Each prefix that ends before a backslash, then the
  // whole string, is created in turn, and any failure is ignored: "C:\a\b" makes "C:\a" and then
  // "C:\a\b".
  for (size_t i = 3; i <= folder.size(); ++i)
    if (i == folder.size() || folder[i] == '\\')
      CreateDirectoryW(LongPath(folder.substr(0, i)).c_str(), nullptr);
}

void MakeParentFolders(const std::string& file) {
  if (size_t at = file.find_last_of('\\'); at != std::string::npos) MakeFolderChain(file.substr(0, at));
}

bool Taken(const std::string& path) {
  return GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FolderAt(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kit
