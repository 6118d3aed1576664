// The texts of a scanned file's numbers: local date and time, attribute letters.
#include <windows.h>

#include <cstdio>

#include "record.h"

namespace settings {

// lastWrite holds the FILETIME's high 32 bits above its low ones. It is split back, turned into
// local time and then into calendar fields; if either conversion fails, a default DateTime comes
// back.
kit::DateTime FileEntry::Modified() const {
  FILETIME utc{static_cast<DWORD>(lastWrite & 0xffffffffu), static_cast<DWORD>(lastWrite >> 32)};
  FILETIME local{};
  SYSTEMTIME st{};
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return {};
  return kit::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                       st.wDayOfWeek};
}

std::string FileEntry::Date() const {
  kit::DateTime t = Modified();
  char buf[16];
  // For example, day 5, month 3, year 2024 gives "05.03.24".
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", t.day, t.month, t.year % 100);
  return buf;
}

std::string FileEntry::Time() const {
  kit::DateTime t = Modified();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// The letters follow this fixed order whatever the bits are; a file with none of the four bits
// gives "".
std::string FileEntry::AttributeText() const {
  std::string text;
  if (attributes & FILE_ATTRIBUTE_READONLY) text += 'R';
  if (attributes & FILE_ATTRIBUTE_HIDDEN) text += 'H';
  if (attributes & FILE_ATTRIBUTE_SYSTEM) text += 'S';
  if (attributes & FILE_ATTRIBUTE_ARCHIVE) text += 'A';
  return text;
}

}  // namespace settings
