/*
 * Produces full and extended-length forms of user paths and the running program's folder through
 * Win32 calls; FullPath strips any extended prefix before normalising, so
 * ExtendedPath(FullPath(p)) works whether or not p already had one.
 */
#include "paths.h"

#include <windows.h>

namespace archiver {

namespace {

std::wstring_view WithoutExtendedPrefix(std::wstring_view path, bool* unc) {
  *unc = false;
  if (path.substr(0, 8) == L"\\\\?\\UNC\\") {
    *unc = true;
    return path.substr(8);
  }
  if (path.substr(0, 4) == L"\\\\?\\") return path.substr(4);
  return path;
}

}  // namespace

std::wstring FullPath(std::wstring_view path) {
  bool unc = false;
  std::wstring plain(WithoutExtendedPrefix(path, &unc));
  if (unc) plain = L"\\\\" + plain;
  if (plain.empty()) return {};
  // Asked with no buffer, the call returns the size needed including the terminator; once filled,
  // it returns the length without it, so n >= out.size() means the buffer was too small.
  DWORD n = GetFullPathNameW(plain.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring out(n, L'\0');
  n = GetFullPathNameW(plain.c_str(), n, out.data(), nullptr);
  if (n == 0 || n >= out.size()) return {};
  out.resize(n);
  return out;
}

std::wstring ExtendedPath(std::wstring_view fullPath) {
  if (fullPath.substr(0, 2) == L"\\\\") return L"\\\\?\\UNC\\" + std::wstring(fullPath.substr(2));
  return L"\\\\?\\" + std::wstring(fullPath);
}

std::wstring ProgramFolder() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return L".";
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  size_t slash = buf.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : buf.substr(0, slash);
}

std::wstring WithDefaultExtension(std::wstring_view archive) {
  // Only a dot after the last separator or drive colon counts: "C:\a.b\arc" gets ".rar", while
  // "arc.tar" keeps its name.
  size_t slash = archive.find_last_of(L"\\/:");
  size_t start = slash == std::wstring_view::npos ? 0 : slash + 1;
  std::wstring out(archive);
  if (archive.find(L'.', start) == std::wstring_view::npos) out += L".rar";
  return out;
}

}  // namespace archiver
