// Rotation of old backups: the archives of the target folder older than the age limit go,
// with the zip, report and image of the same name; only after a complete backup.
#include <windows.h>

#include <string_view>

#include "kit/clock.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "reporting/reporting.h"
#include "run/check.h"
#include "run/data_util.h"
#include "settings/helpers.h"

namespace run {

namespace {

struct Archive {
  std::string name;
  kit::DateTime written;  // local time of the last write
};

std::vector<Archive> ListArchives(const std::string& folder) {
  std::vector<Archive> archives;
  WIN32_FIND_DATAW fd;
  kit::FindHandle find(FindFirstFileExW(data::WidePath(folder + "\\*.RAR").c_str(),
                                        FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0));
  if (!find) return archives;
  do {
    if (fd.dwFileAttributes &
        (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
      continue;
    // A name without a Windows-1250 form would be taken for another (Arhiva_ø.rar for
    // Arhiva_o.rar): it is never deleted.
    std::string name;
    if (!kit::NarrowName(fd.cFileName, name)) continue;
    FILETIME local;
    SYSTEMTIME st{};
    FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &st);
    archives.push_back({name,
                        kit::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                                      st.wSecond, st.wDayOfWeek}});
  } while (FindNextFileW(find.get(), &fd));
  return archives;
}

// The age limit by its leading digits: "30 dana" is 30; empty and "abc" are 0. A minus
// sign before them ("-5") makes the limit negative.
long long AgeLimit(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  long long days = 0;
  for (char c : std::string_view(text).substr(negative ? 1 : 0)) {
    if (c < '0' || c > '9') break;
    if (days > 100000000) break;  // beyond any file's age
    days = days * 10 + (c - '0');
  }
  return negative ? -days : days;
}

// The run's own archive, report, zip and image: never taken for an old backup, whatever
// the target's file times say (a file server whose clock lags this computer's).
bool OwnFile(const RunValues& v, const std::string& path) {
  for (const std::string* own : {&v.cArchiveFile, &v.cReportFile, &v.cReportZip, &v.cIsoFile})
    if (kit::EqualNoCase(path, kit::Trim(*own))) return true;
  return false;
}

// A folder under an old backup's name is not a backup: only files are deleted.
void DeleteFileOnly(const std::string& path) {
  if (data::FileExists(path)) settings::BRISIFILE(path);
}

}  // namespace

void RotateOldBackups(const RunInputs& in, RunValues& v) {
  if (!v.lRotateOld) return;
  using reporting::HTMARCH;
  std::vector<Archive> archives = ListArchives(v.cTargetDir);
  const std::string setting = "Podešeno je brisanje starih backupa starijih od " + v.cRotateDays + " dana";
  reporting::HTML_LINETEXT(HTMARCH, "<br>" + setting);
  v.mailText += "<br><br>" + setting;

  if (v.result != 1) {
    const std::string refused = " >> Stari backup nije obrisan jer zadnji backup nije kompletan.";
    reporting::HTML_LINETEXT(HTMARCH, "<br>" + refused);
    v.mailText += "<br><br>" + refused;
    return;
  }
  const long long limit = AgeLimit(v.cRotateDays);
  // A limit below 0 deletes nothing (as a number it would take today's archive too).
  if (limit < 0) {
    const std::string refused = " >> Stari backup nije obrisan jer je broj dana manji od 0.";
    reporting::HTML_LINETEXT(HTMARCH, "<br>" + refused);
    v.mailText += "<br><br>" + refused;
    return;
  }
  const kit::DateTime today = kit::RunStart();
  int deleted = 0;
  for (const Archive& a : archives) {
    if (data::DaysBetween(today, a.written) <= limit) continue;
    const std::string name = kit::Trim(a.name);
    if (OwnFile(v, v.cTargetDir + "\\" + name)) continue;
    DeleteFileOnly(v.cTargetDir + "\\" + name);
    size_t dot = name.rfind('.');
    const std::string base = v.cTargetDir + "\\" + name.substr(0, dot);
    for (const char* ext : {".zip", ".html", ".iso"})
      if (!OwnFile(v, base + ext)) DeleteFileOnly(base + ext);
    const std::string line = "<br> >> Brišem stari backup: " + v.cTargetDir + "\\" + name;
    reporting::HTML_LINETEXT(HTMARCH, line);
    v.mailText += line;
    ++deleted;
  }
  if (deleted == 0) {
    reporting::HTML_LINETEXT(HTMARCH, ">> Nema starih backupa za brisanje.");
    v.mailText += "<br><br> >> Nema starih backupa za brisanje.";
  }
}

}  // namespace run
