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

// True when any entry (a file or a folder) has the name.
bool Taken(const std::string& path) {
  return GetFileAttributesW(data::WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// `kept` ("X.ranije-…" + ext), or the first of "-2", "-3", ... after it that is free; "" when
// none is.
std::string FreeName(const std::string& kept, const std::string& ext) {
  if (!Taken(kept)) return kept;
  const std::string base = Without(kept, ext);
  for (int i = 2; i < 1000; ++i) {
    std::string next = base + "-" + std::to_string(i) + ext;
    if (!Taken(next)) return next;
  }
  return {};
}

std::string FolderOf(const std::string& path) {
  const size_t at = path.find_last_of('\\');
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

// The newest kept archive of `archive` ("X.ranije-….rar" in its folder) that has no report
// beside it: the one a report left aside by an ended run describes. "" when there is none.
std::string KeptArchiveWithoutReport(const std::string& archive) {
  const std::string folder = FolderOf(archive);
  const std::string prefix = WithoutRar(archive).substr(folder.size() + 1) + ".ranije-";
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW(data::WidePath(folder + "\\" + prefix + "*.rar").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string best;
  ULONGLONG bestTime = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string kept = folder + "\\" + kit::Narrow(found.cFileName);
    if (Taken(WithoutRar(kept) + ".html")) continue;
    const ULONGLONG written = (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                              found.ftLastWriteTime.dwLowDateTime;
    if (best.empty() || written > bestTime) {
      best = kept;
      bestTime = written;
    }
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return best;
}

// Where a report left aside by an ended run is kept: beside the kept archive it describes,
// under its base name, so the rotation takes both; else under its own last write.
std::string KeptReportName(const std::string& report, const std::string& aside, const std::string& archive) {
  const std::string kept = KeptArchiveWithoutReport(archive);
  if (!kept.empty()) return WithoutRar(kept) + ".html";
  return FreeName(KeptFileName(report, ".html", LastWrite(aside)), ".html");
}

// The earlier report and the day's earlier zip go beside the kept archive under its base
// name, for the rotation to take with it.
void KeepBeside(RunValues& v) {
  const std::string base = WithoutRar(v.earlierArchive);
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
  if (!v.earlierReport.empty() && Move(v.earlierReport, base + ".html", kReplace)) v.earlierReport.clear();
  if (data::FileExists(v.cReportZip)) Move(v.cReportZip, base + ".zip", kReplace);
  v.earlier = RunValues::Earlier::None;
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

ReportAsideEnd SetReportAside(const std::string& report, const std::string& archive) {
  const std::string aside = ReportAside(report);
  // A report still aside belongs to a run that was ended before it could put it back: it
  // describes an archive kept under its earlier name, and is kept beside it. One that
  // cannot be moved stays; the day's report is then not replaced either.
  if (Taken(aside)) {
    const std::string kept = KeptReportName(report, aside, archive);
    if (kept.empty() || !Move(aside, kept)) return ReportAsideEnd::Stuck;
  }
  if (!data::FileExists(report) || !data::FileExists(archive)) return ReportAsideEnd::None;
  return Move(report, aside) ? ReportAsideEnd::Aside : ReportAsideEnd::Stuck;
}

void SetEarlierAside(const RunInputs& in, RunValues& v) {
  const std::string& archive = v.cArchiveFile;
  if (!data::FileExists(archive)) return;
  ReportLine("<p class=\"updated\">Datoteka " + archive + " već postoji");
  const std::string kept = FreeName(KeptName(archive, LastWrite(archive)), ".rar");
  if (!kept.empty() && Move(archive, kept)) {
    v.earlier = RunValues::Earlier::Aside;
    v.earlierArchive = kept;
    ReportLine("Datoteka " + archive + " je preimenovana u " + kept + " dok se ne napravi nova arhiva. </p>");
    return;
  }
  const unsigned long error = kept.empty() ? ERROR_FILE_EXISTS : GetLastError();
  ReportLine("</p>");
  // The archiver would add to the earlier archive or replace it: nothing is packed.
  v.earlier = RunValues::Earlier::AtName;
  v.packBlocked = true;
  Cause(in, v, "Arhiva " + archive + " se ne može preimenovati (greška " + std::to_string(error) +
                   "). Podaci nisu pakirani.");
}

void PutReportBack(const std::string& report) {
  Move(ReportAside(report), report, MOVEFILE_REPLACE_EXISTING);
}

void RestoreReportAside(RunValues& v) {
  if (v.earlierReport.empty()) return;
  const std::string& aside = v.earlierReport;
  PutReportBack(aside.substr(0, aside.size() - kAside.size()));
  v.earlierReport.clear();
}

void SettleEarlier(const RunInputs& in, RunValues& v) {
  if (v.earlier != RunValues::Earlier::Aside) return;
  if (!v.archiveWhole) return PutEarlierBack(in, v);
  const std::string& kept = v.earlierArchive;
  if (v.result == 1) {
    v.earlier = RunValues::Earlier::None;
    if (settings::BRISIFILE(kept))
      ReportLine("Prethodna arhiva " + kept + " je obrisana: nova arhiva je ispravna.");
    else
      Note(in, v, "Prethodna arhiva " + kept + " se ne može obrisati (greška " + std::to_string(GetLastError()) + ").");
    if (!v.earlierReport.empty() && settings::BRISIFILE(v.earlierReport)) v.earlierReport.clear();
    return;
  }
  // A whole archive of an incomplete backup: the user keeps both, each with its report.
  KeepBeside(v);
  Note(in, v, "Backup nije kompletan: prethodna arhiva je sačuvana kao " + kept + ".");
}

void PutEarlierBack(const RunInputs& in, RunValues& v) {
  if (v.earlier != RunValues::Earlier::Aside) return;
  const std::string& archive = v.cArchiveFile;
  const std::string kept = v.earlierArchive;
  if (!settings::BRISIFILE(archive) || !Move(kept, archive)) {
    const unsigned long error = GetLastError();
    // It stays a backup of its own, with its report and zip beside it.
    KeepBeside(v);
    Note(in, v, "Nova arhiva nije ispravna; prethodna arhiva ostaje pod nazivom " + kept + " (greška " +
                 std::to_string(error) + ").");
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
  if (!Taken(report)) {
    // This run wrote no report: the earlier one gets its place back.
    if (Move(aside, report)) v.earlierReport.clear();
    return;
  }
  if (!kit::ReadWholeFile(data::WidePath(report), current)) {
    // The join would keep the earlier lines only: both stay as they are.
    LogLine(in.programFolder, "Prethodni izvještaj ostaje u " + aside + ": izvještaj " + report +
                                  " se ne može pročitati (greška " + std::to_string(GetLastError()) + ").");
    return;
  }
  // This run's lines follow the earlier report without a second head.
  const std::string head = reporting::ReportHead(kReportTitle);
  if (current.compare(0, head.size(), head) == 0) current.erase(0, head.size());
  const std::string joined = report + ".novi.ooo";
  if (!kit::WriteWholeFile(joined, earlier + current) || !Move(joined, report, MOVEFILE_REPLACE_EXISTING)) {
    const unsigned long error = GetLastError();
    settings::BRISIFILE(joined);
    LogLine(in.programFolder, "Prethodni izvještaj ostaje u " + aside + ": izvještaj " + report +
                                  " se ne može zapisati (greška " + std::to_string(error) + ").");
    return;
  }
  settings::BRISIFILE(aside);
  v.earlierReport.clear();
}

bool KeepDayZip(const RunValues& v) { return v.earlier == RunValues::Earlier::AtName; }

}  // namespace run
