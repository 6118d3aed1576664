#include "run/lines.h"

#include <windows.h>

#include <cstdio>

#include "kit/clock.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "reporting/reporting.h"

namespace run {

std::string Stamp() {
  kit::DateTime now = kit::Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d %02d:%02d:%02d", now.day, now.month,
                now.year % 100, now.hour, now.minute, now.second);
  return buf;
}

void ReportLine(const std::string& text) {
  reporting::HTML_LINETEXT(reporting::HTMARCH, text);
}

void StampedLine(const std::string& text) { ReportLine(Stamp() + " " + text); }

void LogLine(const std::string& programFolder, const std::string& text) {
  reporting::LOGFILE(programFolder + "\\backup.log", text);
}

void DetailLine(const RunInputs& in, const RunValues& v, const std::string& text) {
  if (v.lDetailLog) LogLine(in.programFolder, text);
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

bool Exists(const std::string& path) {
  return GetFileAttributesW(kit::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Remove(const std::string& path) {
  DeleteFileW(kit::Wide(path).c_str());
  return !Exists(path);
}

}  // namespace run
