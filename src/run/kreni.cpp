// The run launcher: one run at a time in this process and in this program folder, the
// settings saved, the target folder, the day's report held by one scope, and win2 whose
// on-init performs the run.
#include <windows.h>

#include "kit/clock.h"
#include "kit/files.h"
#include "kit/text.h"
#include "reporting/reporting.h"
#include "run/data_util.h"
#include "run/earlier.h"
#include "run/lines.h"
#include "run/names.h"
#include "run/runlock.h"
#include "run/stages.h"
#include "run/win2.h"
#include "settings/helpers.h"
#include "settings/record.h"

namespace run {

namespace {

AppHooks& BoundHooks() {
  static AppHooks hooks;
  return hooks;
}

bool gActive = false;

// The run-active flag for the life of one KRENI.
class ActiveScope {
 public:
  ActiveScope() { gActive = true; }
  ~ActiveScope() { gActive = false; }
};

// HTMARCH for the life of one run: the day's report replaced (or appended to when it
// cannot be deleted), and closed when the run ends however it ends, so no number ever
// names a report that is no longer open.
class ReportScope {
 public:
  explicit ReportScope(int handle) : handle_(handle) { reporting::HTMARCH = handle_; }
  // The run may have opened the report anew beside a fallback archive.
  ~ReportScope() {
    for (int handle : {handle_, reporting::HTMARCH})
      if (reporting::HTML_ISOPEN(handle)) reporting::HTML_CLOSE(handle);
    reporting::HTMARCH = 0;
  }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

 private:
  int handle_ = -1;
};

// The day's report `file` created afresh, or appended to when it cannot be deleted; a report
// it replaces hands its copy runs' lines on when `carry` is set (earlier.h).
int ReplaceDayReport(const std::string& file, bool carry) {
  std::string lines;
  if (std::string old; carry && data::FileExists(file) && kit::ReadWholeFile(data::WidePath(file), old))
    lines = LinesToCarry(old);
  DeleteFileW(data::WidePath(file).c_str());
  if (data::FileExists(file)) return reporting::HTML_APPEND(file);
  int handle = reporting::HTML_INI(file, kReportTitle);
  if (handle <= 0) return handle;
  reporting::HTML_LINE(handle);
  // Line by line as they were written: each ends in "<BR>", which the writer adds again.
  for (size_t at = 0, end; at < lines.size(); at = end + 2) {
    end = lines.find("\r\n", at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    if (line.size() >= 4 && line.compare(line.size() - 4, 4, "<BR>") == 0) line.resize(line.size() - 4);
    if (!line.empty()) reporting::HTML_LINETEXT(handle, line);
  }
  return handle;
}

// The day's report `file` opened for this run. In archive mode the earlier report there is
// set aside while the archive it describes exists. A copy run keeps such a report whole:
// its lines follow it; one it replaces hands on what a run ended early wrote and the copy
// runs' lines, as in archive mode.
int OpenReportFor(RunInputs& in, const std::string& file, const std::string& archive, bool archiveMode) {
  if (!archiveMode) {
    if (data::FileExists(file) && data::FileExists(archive)) return reporting::HTML_APPEND(file);
    return ReplaceDayReport(file, true);
  }
  switch (SetReportAside(file, archive)) {
    case ReportAsideEnd::Aside:
      in.reportAside = ReportAside(file);
      break;
    case ReportAsideEnd::Stuck:
      if (data::FileExists(file)) {
        // It describes the archive there: a kept archive takes a copy of it.
        if (data::FileExists(archive)) in.reportStuck = file;
        return reporting::HTML_APPEND(file);
      }
      break;
    case ReportAsideEnd::None:
      break;
  }
  return ReplaceDayReport(file, true);
}

// The day's report could not be opened under its name `file` in a target that can be written
// (a folder has that name, another program holds the file): it goes beside it under the first
// free "-2", "-3", ... name, which no later run replaces, the rotation never deletes and the
// day's zip and the mail carry; the run says why in red.
int OpenBeside(RunInputs& in, std::string& file) {
  const std::string why = data::FolderAt(file) ? "Na mjestu izvještaja " + file + " je direktorij."
                                               : "Izvještaj " + file + " se ne može zapisati (greška " +
                                                     std::to_string(reporting::HTML_FAILED(-1)) + ").";
  const std::string base = file.substr(0, file.size() - 5);  // without ".html"
  // As many as nights may leave while the name stays blocked: each night's report has its own.
  // The name rule keeps room for the longest of them ("-99999.html").
  constexpr int kBesideCap = 100000;
  static_assert(1 + settings::Digits(kBesideCap - 1) + std::string_view(".html").size() <= settings::kLongestEnding.size());
  for (int i = 2; i < kBesideCap; ++i) {
    const std::string free = base + "-" + std::to_string(i) + ".html";
    if (data::Taken(free)) continue;
    const int handle = ReplaceDayReport(free, false);
    if (handle > 0) {
      in.reportProblem = why + " Izvještaj je zapisan u " + free + ".";
      file = free;
    }
    return handle;
  }
  return -1;
}

// The day's report of the run: in the target, beside the archive of the same name; in
// backup.tmp when no target is set (no file may land in a drive's root because a text was
// empty) or when the target cannot be written, so that the report of a run that falls
// back holds its lines from the first.
int OpenLaunchReport(RunInputs& in, bool archiveMode) {
  const std::string target = settings::DDMMGG(kit::Trim(in.targetText));
  const RunNames names = NamesOf(in.targetText, in.nameText);
  std::string file = names.base + ".html";
  if (!target.empty()) {
    // A target such as C:\Backup\GGGG, or a name such as GGGG\Backup_DDMMGG, gets its year
    // folder on the first run of a year, so the day's report has its place.
    kit::MakeParentFolders(file);
    int handle = OpenReportFor(in, file, names.base + ".rar", archiveMode);
    if (handle <= 0 && names.shortBase != names.base && CanWriteFolder(target)) {
      // A path the file system does not take (too long for it): the report of a run that
      // cannot pack there still goes into the target.
      file = names.shortBase + ".html";
      handle = OpenReportFor(in, file, names.shortBase + ".rar", archiveMode);
    }
    const bool writable = handle > 0 || CanWriteFolder(target);
    if (handle <= 0 && writable) handle = OpenBeside(in, file);
    if (writable) {
      in.reportFile = file;
      return handle;
    }
  }
  const std::string fallback = FallbackBase(in);
  file = fallback + ".html";
  kit::MakeParentFolders(file);
  in.reportFile = file;
  return OpenReportFor(in, file, fallback + ".rar", archiveMode);
}

}  // namespace

int OpenDayReport(const std::string& file) { return ReplaceDayReport(file, false); }

void BindApp(AppHooks hooks) { BoundHooks() = std::move(hooks); }

const AppHooks& Hooks() {
  static const AppHooks none{[](bool) {}, [] {}, [] {}};
  const AppHooks& h = BoundHooks();
  return h.GETPARAM && h.ZAUSTAVI && h.POKRENI ? h : none;
}

bool RunActive() { return gActive; }

void KRENI(const std::string& cMode) {
  const std::string folder = settings::ProgramFolder();
  if (gActive) {
    LogLine(folder, "Backup (" + cMode + ") se ne pokreće: backup je već u tijeku.");
    return;
  }
  ActiveScope active;
  RunLock lock(folder);
  if (!lock.Proceed()) {
    const std::string why = "u direktoriju " + folder + " već radi drugi backup.";
    LogLine(folder, "Backup (" + cMode + ") se ne pokreće: " + why);
    // A person pressed Start: say why nothing starts, in a box that closes itself as the
    // run's own end boxes do.
    if (cMode.empty())
      TimedBox(10, "Backup se ne pokreće: " + why +
                       "\r\n\r\nBackup radi drugi program KDX Backup iz istog direktorija "
                       "(ili servis KDX Backup). Pokrenite backup ponovo kad on završi.",
               "Poruka", "EXCLAMATION");
    if (cMode == "START") kit::Release("Win1");
    return;
  }

  // A run that crosses midnight keeps its start day in every name and date.
  kit::RunStartHold day(kit::Now());
  Hooks().GETPARAM(true);
  RunInputs in = ReadInputs(cMode);
  const bool archiveMode = in.settings.Kopiranje == "N";
  ReportScope report(OpenLaunchReport(in, archiveMode));

  auto onInit = [&in, archiveMode] {
    Win2Progress progress;
    if (archiveMode)
      RADI(in, progress);
    else
      RADIKOP(in, progress);
    ReleaseWin2();  // whatever path the run took, KRENI gets back
  };
  if (!DefineWin2(cMode, archiveMode, in.discWriting, onInit)) {
    LogLine(folder, "Prozor win2 se ne može napraviti; backup se ne pokreće.");
    return;
  }
  kit::Activate("win2");
}

void ReleaseWin2() {
  if (kit::IsDefined("win2")) kit::Release("win2");
}

}  // namespace run
