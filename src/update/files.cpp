// The update's files in the program's folder.
#include <windows.h>

#include "kit/owned.h"
#include "kit/text.h"
#include "update/winupd.h"

namespace update::detail {

bool ReadWhole(const std::string& path, std::string& out) {
  kit::File file(CreateFileW(kit::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr));
  if (!file) return false;
  out.clear();
  char buf[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file.get(), buf, sizeof buf, &got, nullptr) != FALSE) && got > 0)
    out.append(buf, got);
  return ok;
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(kit::Wide(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void Delete(const std::string& path) { DeleteFileW(kit::Wide(path).c_str()); }

}  // namespace update::detail
