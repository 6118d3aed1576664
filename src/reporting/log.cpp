#include "log.h"

#include <windows.h>


#include "kit/clock.h"
#include "kit/owned.h"
#include "kit/text.h"

namespace reporting {

namespace {

void Write(const kit::File& file, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Append access only: every write lands at the end of the file as it is then, so the lines
// of two programs of one folder (a run's and a second start's) never overwrite each other.
HANDLE OpenShared(const std::wstring& path, DWORD disposition) {
  return CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring OldName(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  size_t nameAt = slash == std::wstring::npos ? 0 : slash + 1;
  return path.substr(0, nameAt) + L"OLD" + path.substr(nameAt);
}

}  // namespace

void LOGFILE(const std::string& file, const std::vector<std::string>& fields) {
  std::string line = kit::Stamp() + " : ";
  for (const std::string& field : fields) line += field + '\t';
  line += "\r\n";

  std::wstring path = kit::Wide(file);
  if (!Exists(path)) kit::File(OpenShared(path, CREATE_NEW));

  kit::File log(OpenShared(path, OPEN_EXISTING));
  if (!log) return;
  LARGE_INTEGER size{};
  SetFilePointerEx(log.get(), LARGE_INTEGER{}, &size, FILE_END);
  if (size.QuadPart > kLogLimit) {
    log.Reset();
    std::wstring old = OldName(path);
    if (Exists(old)) DeleteFileW(old.c_str());
    MoveFileW(path.c_str(), old.c_str());
    if (Exists(path)) return;  // rename failed: this entry is lost, the next call retries
    log.Reset(OpenShared(path, CREATE_NEW));
    if (!log) return;
    Write(log, std::string(kRolloverNote) + "\r\n");
  }
  Write(log, line);
}

}  // namespace reporting
