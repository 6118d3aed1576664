/*
 * Writes a run's stamped and red report lines and its backup.log lines, answers file existence and
 * size through long-path wide names, counts calendar days between two dates, and paces screen
 * updates. DetailLog passes through LogLine only when the run's detailed-log switch is on.
 */
#include "run/data_util.h"

#include <windows.h>


#include "kit/clock.h"
#include "kit/files.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "reporting/reporting.h"

namespace run::data {

void StampedLine(const std::string& text) {
  reporting::HTML_LINETEXT(reporting::HTMARCH, kit::Stamp() + " " + text);
}

void RedLine(const std::string& text) { StampedLine("<font color=\"#CC0000\">" + text + "</font>"); }

void LogLine(const RunInputs& in, const std::string& text) {
  reporting::LOGFILE(in.programFolder + "\\backup.log", text);
}

void DetailLog(const RunInputs& in, const RunValues& v, const std::string& text) {
  if (v.lDetailLog) LogLine(in, text);
}

std::wstring WidePath(const std::string& path) { return kit::LongPath(path); }

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long FileSizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  // A folder at the name is no file of that size (no archive, no report).
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  // The two 32-bit halves are joined, so sizes above 4 GB come out whole.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Counts years from March, so February's leap day falls at the end of the counted year.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Subtracts the day number of 1970-01-01, so that date gives 0: for 1970-01-01, doe is 135080,
  // and 4 × 146097 + 135080 − 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

long long DaysBetween(const kit::DateTime& a, const kit::DateTime& b) {
  return DaysFromCivil(a.year, a.month, a.day) - DaysFromCivil(b.year, b.month, b.day);
}

bool Throttle::Due() {
  uint64_t now = GetTickCount64();
  // The first call always passes because started_ is false; after that, a call passes only once
  // ms_ milliseconds of ticks have gone by.
  if (started_ && now - last_ < ms_) return false;
  started_ = true;
  last_ = now;
  return true;
}

}  // namespace run::data
