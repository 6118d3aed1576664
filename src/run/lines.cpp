#include "run/lines.h"

#include <windows.h>

#include "kit/owned.h"
#include "kit/text.h"
#include "reporting/reporting.h"

namespace run {

void ReportLine(const std::string& text) {
  reporting::HTML_LINETEXT(reporting::HTMARCH, text);
}

void LogLine(const std::string& programFolder, const std::string& text) {
  reporting::LOGFILE(programFolder + "\\backup.log", text);
}

int TimedBox(double seconds, const std::string& text, const std::string& title,
             const std::string& kind) {
  return reporting::MSGT(seconds, text, title, kind);
}

bool WriteWhole(const std::string& path, const std::string& text) {
  kit::File h(CreateFileW(kit::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  std::string bytes = text + '\x1A';
  DWORD written = 0;
  return WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::string ReadWhole(const std::string& path) {
  kit::File h(CreateFileW(kit::Wide(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return {};
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h.get(), buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  return out;
}

bool Remove(const std::string& path) {
  DeleteFileW(kit::Wide(path).c_str());
  return GetFileAttributesW(kit::Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace run
