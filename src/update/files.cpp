// The update's files in the program's folder.
#include <windows.h>

#include "kit/text.h"
#include "update/winupd.h"

namespace update::detail {

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A missing file reads as 0, which STARTUPDATE's size check rejects.
  if (!GetFileAttributesExW(kit::Wide(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  // High 1 and low 5 give 4294967301.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void Delete(const std::string& path) { DeleteFileW(kit::Wide(path).c_str()); }

}  // namespace update::detail
