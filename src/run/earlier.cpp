#include "run/earlier.h"

#include <windows.h>

#include <cstdio>
#include <string_view>

#include "kit/files.h"
#include "kit/text.h"
#include "reporting/reporting.h"
#include "run/data_util.h"
#include "run/lines.h"
#include "run/stages.h"
#include "settings/helpers.h"

namespace run {

namespace {

bool Move(const std::string& from, const std::string& to, DWORD flags = 0) {
  return MoveFileExW(data::WidePath(from).c_str(), data::WidePath(to).c_str(), flags) != 0;
}

// The file's name without its extension `ext` (".rar", ".html").
std::string Without(const std::string& file, const std::string& ext) {
  const size_t n = file.size(), k = ext.size();
  if (n >= k && kit::Upper(file.substr(n - k)) == kit::Upper(ext)) return file.substr(0, n - k);
  return file;
}
std::string WithoutRar(const std::string& archive) { return Without(archive, ".rar"); }

// "X.ext" written at `written` as "X.ranije-DDMMGG-hhmmss.ext".
std::string KeptFileName(const std::string& file, const std::string& ext, const kit::DateTime& written) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".ranije-%02d%02d%02d-%02d%02d%02d", written.day, written.month,
                written.year % 100, written.hour, written.minute, written.second);
  return Without(file, ext) + stamp + ext;
}

// The local time of a file's last write (now when it cannot be read).
kit::DateTime LastWrite(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FILETIME local{};
  SYSTEMTIME st{};
  if (!GetFileAttributesExW(data::WidePath(file).c_str(), GetFileExInfoStandard, &data) ||
      !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &st))
    return kit::Now();
  return kit::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek};
}

// The kept name of `archive`, or the first of "-2", "-3", ... after it that is free.
std::string FreeKeptName(const std::string& archive) {
  const std::string kept = KeptName(archive, LastWrite(archive));
  if (!data::FileExists(kept)) return kept;
  const std::string base = WithoutRar(kept);
  for (int i = 2; i < 1000; ++i) {
    std::string next = base + "-" + std::to_string(i) + ".rar";
    if (!data::FileExists(next)) return next;
  }
  return {};
}

// What became of the earlier archive: the report, backup.log and the mail say it.
void Note(const RunInputs& in, RunValues& v, const std::string& text) {
  ReportLine(text);
  LogLine(in.programFolder, text);
  v.mailText += "<br>" + text;
}

}  // namespace

// The run's work files end in ".ooo" (a scan never backs them up).
constexpr std::string_view kAside = ".ooo";

std::string ReportAside(const std::string& report) { return report + std::string(kAside); }

std::string KeptName(const std::string& archive, const kit::DateTime& written) {
  return KeptFileName(archive, ".rar", written);
}

bool SetReportAside(const std::string& report, const std::string& archive) {
  const std::string aside = ReportAside(report);
  // A report still aside belongs to a run that was ended before it could put it back: it
  // describes an archive kept under its earlier name, and is kept beside it.
  if (data::FileExists(aside))
    Move(aside, KeptFileName(report, ".html", LastWrite(aside)));
  DeleteFileW(data::WidePath(aside).c_str());
  if (!data::FileExists(report) || !data::FileExists(archive)) return false;
  return Move(report, aside, MOVEFILE_REPLACE_EXISTING);
}

bool SetEarlierAside(const RunInputs& in, RunValues& v) {
  const std::string& archive = v.cArchiveFile;
  if (!data::FileExists(archive)) return true;
  ReportLine("<p class=\"updated\">Datoteka " + archive + " već postoji");
  const std::string kept = FreeKeptName(archive);
  if (!kept.empty() && Move(archive, kept)) {
    v.earlier = RunValues::Earlier::Aside;
    v.earlierArchive = kept;
    ReportLine("Datoteka " + archive + " je preimenovana u " + kept + " dok se ne napravi nova arhiva. </p>");
    return true;
  }
  const unsigned long error = kept.empty() ? ERROR_FILE_EXISTS : GetLastError();
  ReportLine("</p>");
  // The archiver would add to the earlier archive or replace it: nothing is packed.
  v.earlier = RunValues::Earlier::AtName;
  v.packBlocked = true;
  Cause(in, v, "Arhiva " + archive + " se ne može preimenovati (greška " + std::to_string(error) +
                   "). Podaci nisu pakirani.");
  return false;
}

void RestoreReportAside(RunValues& v) {
  if (v.earlierReport.empty()) return;
  const std::string& aside = v.earlierReport;
  Move(aside, aside.substr(0, aside.size() - kAside.size()), MOVEFILE_REPLACE_EXISTING);
  v.earlierReport.clear();
}

void SettleEarlier(const RunInputs& in, RunValues& v) {
  if (v.earlier != RunValues::Earlier::Aside) return;
  if (!v.archiveWhole) return PutEarlierBack(in, v);
  const std::string& kept = v.earlierArchive;
  if (v.result == 1) {
    v.earlier = RunValues::Earlier::Deleted;
    if (settings::BRISIFILE(kept))
      ReportLine("Prethodna arhiva " + kept + " je obrisana: nova arhiva je ispravna.");
    else
      Note(in, v, "Prethodna arhiva " + kept + " se ne može obrisati (greška " + std::to_string(GetLastError()) + ").");
    if (!v.earlierReport.empty() && settings::BRISIFILE(v.earlierReport)) v.earlierReport.clear();
    return;
  }
  // A whole archive of an incomplete backup: the user keeps both, each with its report.
  v.earlier = RunValues::Earlier::KeptBeside;
  const std::string base = WithoutRar(kept);
  if (!v.earlierReport.empty() && Move(v.earlierReport, base + ".html", MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
    v.earlierReport.clear();
  if (data::FileExists(v.cReportZip)) Move(v.cReportZip, base + ".zip", MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
  Note(in, v, "Backup nije kompletan: prethodna arhiva je sačuvana kao " + kept + ".");
}

void PutEarlierBack(const RunInputs& in, RunValues& v) {
  if (v.earlier != RunValues::Earlier::Aside) return;
  const std::string& archive = v.cArchiveFile;
  const std::string& kept = v.earlierArchive;
  v.earlier = RunValues::Earlier::KeptBeside;
  if (!settings::BRISIFILE(archive) || !Move(kept, archive)) {
    Note(in, v, "Nova arhiva nije ispravna; prethodna arhiva ostaje pod nazivom " + kept + " (greška " +
                 std::to_string(GetLastError()) + ").");
    return;
  }
  v.earlier = RunValues::Earlier::AtName;
  Note(in, v, "Nova arhiva nije ispravna: prethodna arhiva je vraćena pod naziv " + archive + ".");
}

void JoinEarlierReport(const RunInputs& in, RunValues& v) {
  if (v.earlierReport.empty()) return;
  const std::string aside = v.earlierReport;
  const std::string& report = v.cReportFile;
  std::string earlier, current;
  if (!kit::ReadWholeFile(data::WidePath(aside), earlier)) {
    LogLine(in.programFolder, "Prethodni izvještaj " + aside + " se ne može pročitati.");
    return;
  }
  kit::ReadWholeFile(data::WidePath(report), current);
  // This run's lines follow the earlier report without a second head.
  const std::string head = reporting::ReportHead(kReportTitle);
  if (current.compare(0, head.size(), head) == 0) current.erase(0, head.size());
  const std::string joined = report + ".novi.ooo";
  if (!kit::WriteWholeFile(joined, earlier + current) || !Move(joined, report, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(data::WidePath(joined).c_str());
    LogLine(in.programFolder, "Prethodni izvještaj ostaje u " + aside + ": izvještaj " + report +
                                  " se ne može zapisati (greška " + std::to_string(GetLastError()) + ").");
    return;
  }
  DeleteFileW(data::WidePath(aside).c_str());
  v.earlierReport.clear();
}

bool KeepDayZip(const RunValues& v) { return v.earlier == RunValues::Earlier::AtName; }

}  // namespace run
