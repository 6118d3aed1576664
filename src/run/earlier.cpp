#include "run/earlier.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "kit/files.h"
#include "kit/text.h"
#include "reporting/reporting.h"
#include "run/copy.h"
#include "run/data_util.h"
#include "run/lines.h"
#include "run/stages.h"
#include "settings/backup_name.h"
#include "settings/helpers.h"

namespace run {

namespace {

// A file moved; never over a folder, which is not the run's to replace.
bool Move(const std::string& from, const std::string& to, DWORD flags = 0) {
  if (data::FolderAt(to)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  return MoveFileExW(data::WidePath(from).c_str(), data::WidePath(to).c_str(), flags) != 0;
}

// The file's name without its extension `ext` (".rar", ".html").
std::string Without(const std::string& file, const std::string& ext) {
  const size_t n = file.size(), k = ext.size();
  if (n >= k && kit::Upper(file.substr(n - k)) == kit::Upper(ext)) return file.substr(0, n - k);
  return file;
}
std::string WithoutRar(const std::string& archive) { return Without(archive, ".rar"); }

// The stamp KeptFileName puts before the extension, and how far FreeName counts after it: the
// name rule keeps room for the longest of them.
constexpr std::string_view kKeptStamp = ".ranije-DDMMGG-hhmmss";
constexpr int kFreeCap = 1000;
static_assert(kKeptStamp.size() + 1 + settings::Digits(kFreeCap - 1) + std::string_view(".html").size() <=
              settings::kLongestEnding.size());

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

// `kept` ("X.ranije-…" + ext), or the first of "-2", "-3", ... after it that is free; "" when
// none is.
std::string FreeName(const std::string& kept, const std::string& ext) {
  if (!data::Taken(kept)) return kept;
  const std::string base = Without(kept, ext);
  for (int i = 2; i < kFreeCap; ++i) {
    std::string next = base + "-" + std::to_string(i) + ext;
    if (!data::Taken(next)) return next;
  }
  return {};
}

// What the target step writes into the run's report when it sets the earlier archive aside:
// Renamed(archive) + kept + kAsideEnd.
std::string Renamed(const std::string& archive) { return "Datoteka " + archive + " je preimenovana u "; }
constexpr std::string_view kAsideEnd = " dok se ne napravi nova arhiva.";

// The archive a report left aside by an ended run describes, by what the ended run wrote into
// its own report `report`: the kept archive it renamed the archive at its name to, while that
// is there; else the archive at its own name (the ended run stopped before it renamed it).
// "" when neither is there.
std::string DescribedArchive(const std::string& archive, const std::string& report) {
  std::string text;
  if (data::FileExists(report) && kit::ReadWholeFile(data::WidePath(report), text)) {
    const std::string renamed = Renamed(archive);
    if (const size_t at = text.rfind(renamed); at != std::string::npos) {
      const size_t from = at + renamed.size(), end = text.find(kAsideEnd, from);
      if (end != std::string::npos) {
        const std::string kept = text.substr(from, end - from);
        if (data::FileExists(kept)) return kept;
      }
    }
  }
  return data::FileExists(archive) ? archive : std::string();
}

// The earlier report and the day's earlier zip go beside the kept archive under its base
// name, for the rotation to take with it. A report that could not be set aside (another
// program holds it) is copied there.
void KeepBeside(const RunInputs& in, RunValues& v) {
  const std::string base = WithoutRar(v.earlierArchive);
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
  if (!v.earlierReport.empty() && Move(v.earlierReport, base + ".html", kReplace)) v.earlierReport.clear();
  if (v.earlierReport.empty() && !in.reportStuck.empty() && !kit::EqualNoCase(in.reportStuck, v.cReportFile) &&
      !data::Taken(base + ".html") &&
      !CopyFileW(data::WidePath(in.reportStuck).c_str(), data::WidePath(base + ".html").c_str(), TRUE))
    LogLine(in.programFolder, "Izvještaj " + in.reportStuck + " prethodne arhive se ne može kopirati u " + base +
                                  ".html (greška " + std::to_string(GetLastError()) + ").");
  if (data::FileExists(v.cReportZip)) Move(v.cReportZip, base + ".zip", kReplace);
  v.earlier = RunValues::Earlier::None;
}

// A report's end, written when its run closed it.
constexpr std::string_view kEnd = "</BODY></HTML>";

bool Ended(const std::string& report) {
  size_t n = report.size();
  while (n > 0 && (report[n - 1] == '\r' || report[n - 1] == '\n')) --n;
  return n >= kEnd.size() && report.compare(n - kEnd.size(), kEnd.size(), kEnd) == 0;
}

// The report without its end, or its head, where it has one.
void WithoutEnd(std::string& report) {
  if (!Ended(report)) return;
  report.resize(report.rfind(kEnd));
}
void WithoutHead(std::string& report) {
  const std::string head = reporting::ReportHead(kReportTitle);
  if (report.compare(0, head.size(), head) == 0) report.erase(0, head.size());
}

// What became of the earlier archive: the report, backup.log and the mail say it.
void Note(const RunInputs& in, RunValues& v, const std::string& text) {
  ReportLine(text);
  LogLine(in.programFolder, text);
  v.mailText += "<br>" + text;
}

// `text` written over `report` through a work file beside it; the error when it fails (0 when
// it worked).
unsigned long Rewrite(const std::string& report, const std::string& text) {
  const std::string temp = report + ".novi.ooo";
  if (kit::WriteWholeFile(temp, text) && Move(temp, report, MOVEFILE_REPLACE_EXISTING)) return 0;
  const unsigned long error = GetLastError();
  if (data::FileExists(temp)) settings::BRISIFILE(temp);
  return error ? error : ERROR_WRITE_FAULT;
}

// The copy runs' lines of a deleted earlier report, put into the day's report after its head
// and first rule, before this run's lines, as they came first.
void CarryCopyLines(const RunInputs& in, RunValues& v) {
  if (v.carriedLines.empty()) return;
  const std::string& report = v.cReportFile;
  std::string current;
  unsigned long error = ERROR_FILE_NOT_FOUND;
  if (data::FileExists(report) && kit::ReadWholeFile(data::WidePath(report), current)) {
    const std::string head = reporting::ReportHead(kReportTitle) + "<HR>\r\n";
    const size_t at = current.compare(0, head.size(), head) == 0 ? head.size() : 0;
    error = Rewrite(report, current.insert(at, v.carriedLines));
  }
  if (error != 0)
    LogLine(in.programFolder, "Retci kopiranja iz prethodnog izvještaja se ne mogu prenijeti u izvještaj " + report +
                                  " (greška " + std::to_string(error) + ").");
  v.carriedLines.clear();
}

}  // namespace

// What copy runs added to a report: each copy run's lines wherever they stand (appended after
// an ended report, carried into a day's report before, or a report's own body). A copy run's
// lines begin with its rule and updated date and end with its closing line; one that was
// ended early, at the next report end, copy run or archive run.
std::string CopyLines(const std::string& report) {
  const std::string opening = std::string("<HR><BR>\r\n<p class=\"updated\">Datum: ");
  const std::string closing = std::string(" Završeno kopiranje podataka<BR>\r\n");
  std::string lines;
  for (size_t at = report.find(opening); at != std::string::npos; at = report.find(opening, at)) {
    size_t next = report.find(opening, at + opening.size());
    if (next == std::string::npos) next = report.size();
    const size_t end = std::min({next, report.find(kEnd, at), report.find("<p class=\"blue\">Datum: ", at)});
    const std::string part = report.substr(at, end - at);
    const size_t close = part.find(closing);
    if (IsCopyRun(part)) lines += close == std::string::npos ? part : part.substr(0, close + closing.size());
    at = end;
  }
  return lines;
}

std::string LinesToCarry(const std::string& report) {
  if (Ended(report)) return CopyLines(report);
  std::string lines = report;
  WithoutHead(lines);
  return lines;
}

namespace {

// The report of a run ended after it set the earlier report aside follows that report, so
// it travels with the archive both describe: one head, one end. Stuck when it cannot be
// joined: the day's report is then appended to, not replaced.
ReportAsideEnd JoinEndedReport(const std::string& aside, const std::string& report) {
  if (!data::FileExists(report)) return ReportAsideEnd::Aside;
  std::string earlier, ended;
  if (!kit::ReadWholeFile(data::WidePath(aside), earlier) || !kit::ReadWholeFile(data::WidePath(report), ended))
    return ReportAsideEnd::Stuck;
  // Still without an end, it is carried whole by a run that deletes it.
  const bool end = Ended(ended);
  WithoutEnd(earlier);
  WithoutHead(ended);
  WithoutEnd(ended);
  if (Rewrite(aside, earlier + ended + (end ? std::string(kEnd) : std::string())) != 0)
    return ReportAsideEnd::Stuck;
  return settings::BRISIFILE(report) ? ReportAsideEnd::Aside : ReportAsideEnd::Stuck;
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
  // A folder at either name is not the run's: it stays, and the day's report, which cannot
  // be set aside, is not replaced.
  if (data::FolderAt(aside) || data::FolderAt(report))
    return data::FileExists(report) && data::FileExists(archive) ? ReportAsideEnd::Stuck : ReportAsideEnd::None;
  // A report still aside belongs to a run that was ended before it could put it back. While
  // the archive it describes holds its own name, it stays aside as that archive's earlier
  // report (the day's report is then the ended run's, which describes no archive); one whose
  // archive the ended run renamed is kept beside that kept archive, the rotation taking both;
  // else under its own last write. One that cannot be moved stays, and the day's report is
  // not replaced either.
  if (data::Taken(aside)) {
    const std::string described = DescribedArchive(archive, report);
    if (kit::EqualNoCase(described, archive)) return JoinEndedReport(aside, report);
    const std::string kept = described.empty() ? FreeName(KeptFileName(report, ".html", LastWrite(aside)), ".html")
                                               : WithoutRar(described) + ".html";
    if (kept.empty() || !Move(aside, kept)) return ReportAsideEnd::Stuck;
  }
  if (!data::FileExists(report) || !data::FileExists(archive)) return ReportAsideEnd::None;
  return Move(report, aside) ? ReportAsideEnd::Aside : ReportAsideEnd::Stuck;
}

void SetEarlierAside(const RunInputs& in, RunValues& v) {
  const std::string& archive = v.cArchiveFile;
  if (data::FolderAt(archive)) {
    // The archiver would pack into it: nothing is packed, the folder stays as it is.
    v.packBlocked = true;
    Cause(in, v, "Na mjestu arhive " + archive + " je direktorij. Podaci nisu pakirani.");
    return;
  }
  if (!data::FileExists(archive)) return;
  ReportLine("<p class=\"updated\">Datoteka " + archive + " već postoji");
  const std::string kept = FreeName(KeptName(archive, LastWrite(archive)), ".rar");
  if (!kept.empty() && Move(archive, kept)) {
    v.earlier = RunValues::Earlier::Aside;
    v.earlierArchive = kept;
    ReportLine(Renamed(archive) + kept + std::string(kAsideEnd) + " </p>");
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
    if (!v.earlierReport.empty()) {
      // The copy runs' lines in it outlive it: they go into the day's report.
      std::string earlier;
      if (kit::ReadWholeFile(data::WidePath(v.earlierReport), earlier)) v.carriedLines = LinesToCarry(earlier);
      if (settings::BRISIFILE(v.earlierReport)) v.earlierReport.clear();
    }
    return;
  }
  // A whole archive of an incomplete backup: the user keeps both, each with its report.
  KeepBeside(in, v);
  Note(in, v, "Backup nije kompletan: prethodna arhiva je sačuvana kao " + kept + ".");
}

void PutEarlierBack(const RunInputs& in, RunValues& v) {
  if (v.earlier != RunValues::Earlier::Aside) return;
  const std::string& archive = v.cArchiveFile;
  const std::string kept = v.earlierArchive;
  if (!settings::BRISIFILE(archive) || !Move(kept, archive)) {
    const unsigned long error = GetLastError();
    // It stays a backup of its own, with its report and zip beside it.
    KeepBeside(in, v);
    Note(in, v, "Nova arhiva nije ispravna; prethodna arhiva ostaje pod nazivom " + kept + " (greška " +
                 std::to_string(error) + ").");
    return;
  }
  v.earlier = RunValues::Earlier::AtName;
  Note(in, v, "Nova arhiva nije ispravna: prethodna arhiva je vraćena pod naziv " + archive + ".");
}

void JoinEarlierReport(const RunInputs& in, RunValues& v) {
  CarryCopyLines(in, v);
  if (v.earlierReport.empty()) return;
  const std::string aside = v.earlierReport;
  const std::string& report = v.cReportFile;
  std::string earlier, current;
  if (!kit::ReadWholeFile(data::WidePath(aside), earlier)) {
    LogLine(in.programFolder, "Prethodni izvještaj " + aside + " se ne može pročitati.");
    return;
  }
  if (!data::Taken(report)) {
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
  // This run's lines follow the earlier report's: one head, one end.
  WithoutEnd(earlier);
  WithoutHead(current);
  if (const unsigned long error = Rewrite(report, earlier + current); error != 0) {
    LogLine(in.programFolder, "Prethodni izvještaj ostaje u " + aside + ": izvještaj " + report +
                                  " se ne može zapisati (greška " + std::to_string(error) + ").");
    return;
  }
  settings::BRISIFILE(aside);
  v.earlierReport.clear();
}

bool KeepDayZip(const RunValues& v) { return v.earlier == RunValues::Earlier::AtName; }

}  // namespace run
