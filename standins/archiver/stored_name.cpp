/*
 * Turns a full Windows path into an archive name by splitting off a drive or a UNC
 * server-and-share root, dropping leading separators, optionally putting the root back, and then
 * turning every '\' into '/'.
 */
#include "stored_name.h"

namespace archiver {

std::wstring StoredName(std::wstring_view fullPath, PathMode mode) {
  std::wstring root;
  std::wstring_view rest;
  // "C:\DATA\a.txt" gives root "C_" and rest "\DATA\a.txt"; a bare "C:" leaves nothing after the
  // separators are dropped, so the result is empty.
  if (fullPath.size() >= 2 && fullPath[1] == L':') {
    root = std::wstring(1, fullPath[0]) + L"_";
    rest = fullPath.substr(2);
  } else if (fullPath.substr(0, 2) == L"\\\\") {
    // The server and share stand where a drive would: "__srv\share" with the drive form,
    // nothing of them without it.
    std::wstring_view unc = fullPath.substr(2);
    size_t server = unc.find(L'\\');
    size_t share = server == std::wstring_view::npos ? server : unc.find(L'\\', server + 1);
    // "\\srv" or "\\srv\share" with no separator after the share has no name below its root. For
    // "\\srv\share\x.doc" with the drive form, root is "__srv\share", rest "\x.doc", giving
    // "__srv/share/x.doc".
    if (share == std::wstring_view::npos) return {};
    root = L"__" + std::wstring(unc.substr(0, share));
    rest = unc.substr(share);
  } else {
    rest = fullPath;
  }
  while (!rest.empty() && (rest.front() == L'\\' || rest.front() == L'/')) rest.remove_prefix(1);
  if (rest.empty()) return {};
  std::wstring name = mode == PathMode::kWithDrive ? root + L"\\" + std::wstring(rest)
                                                   : std::wstring(rest);
  for (wchar_t& c : name)
    if (c == L'\\') c = L'/';
  return name;
}

}  // namespace archiver
