// Target resolution: the archiver in the program folder, the marked disk, the folder
// chain, the write test with its fallback into backup.tmp, and an archive of the same name.
#include <windows.h>

#include "kit/clock.h"
#include "kit/files.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "media/media.h"
#include "reporting/reporting.h"
#include "run/data_util.h"
#include "run/earlier.h"
#include "run/lines.h"
#include "run/names.h"
#include "run/stages.h"
#include "settings/helpers.h"

namespace run {

namespace {

// The run's report goes with the archive: what it holds so far is moved into `file` (a
// report that could not be opened in the target starts there afresh), and the zip follows.
// The day's earlier report where it goes is set aside first, as the launcher does in the
// typed target, and the one set aside where it was gets its place back.
void MoveReport(const RunInputs& in, RunValues& v, const std::string& file, const std::string& zip) {
  using reporting::HTMARCH;
  if (kit::EqualNoCase(v.cReportFile, file)) {
    v.cReportZip = zip;
    return;
  }
  kit::MakeParentFolders(file);
  const ReportAsideEnd aside = SetReportAside(file, v.cArchiveFile);
  bool moved = false;
  if (aside != ReportAsideEnd::Stuck) {
    if (reporting::HTML_ISOPEN(HTMARCH)) {
      moved = reporting::HTML_MOVE(HTMARCH, file);
    } else if (int handle = OpenDayReport(file); handle > 0) {
      HTMARCH = handle;
      moved = true;
    }
  }
  if (!moved) {
    if (aside == ReportAsideEnd::Aside) PutReportBack(file);
    LogLine(in.programFolder, "Izvještaj " + v.cReportFile + " se ne može premjestiti u " + file + ".");
    return;
  }
  RestoreReportAside(v);
  if (aside == ReportAsideEnd::Aside) v.earlierReport = ReportAside(file);
  v.cReportFile = file;
  v.cReportZip = zip;
}

// The target is not there, cannot be written or is not set: the archive, the report and
// its zip go to backup.tmp, the result is 3 and the failure is mailed at once.
void Fallback(const RunInputs& in, RunValues& v, bool targetSet) {
  // No target because no settings were read is said as such.
  const bool unread = !targetSet && !in.settingsProblem.empty();
  const std::string text = targetSet ? "Backup nije napravljen jer odredište " + v.cArchiveFile + " nije dostupno!"
                           : unread  ? in.settingsProblem
                                     : std::string("Backup nije napravljen jer odredište nije upisano!");
  const std::string folder = FallbackFolder(in);
  const std::string where = "Arhiva se sprema u direktorij " + folder + ".";
  v.result = 3;
  TimedBox(10, text);
  if (targetSet) {
    data::RedLine(text);
    data::DetailLog(in, v, text);
  } else {
    Cause(in, v, text);
  }
  // Mailed at once, whatever the mail switches say: this is the night's one alarm.
  mail::SALJIMAIL(DayOf(in, v), "", false, "", 3,
                  (targetSet ? "<br>Odredište nije pronađeno (" + v.cArchiveFile + ")<br>"
                   : unread  ? "<br>Postavke se ne mogu pročitati.<br>"
                             : std::string("<br>Odredište nije upisano.<br>")) + where);
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  v.cTargetDir = folder;
  v.cArchiveFile = FallbackBase(in) + ".rar";
  kit::MakeParentFolders(v.cArchiveFile);
  v.lTargetFallback = true;
  v.lRotateOld = true;
  v.cRotateDays = "3";
  // The target's earlier report describes the target's archive: it stays there.
  MoveReport(in, v, FallbackBase(in) + ".html", settings::DDMMGG(folder + "\\Log_DDMMGG.zip"));
  data::StampedLine(where);
}

}  // namespace

std::string FallbackFolder(const RunInputs& in) { return in.programFolder + "\\backup.tmp"; }

std::string FallbackBase(const RunInputs& in) { return NamesOf(FallbackFolder(in), in.nameText).base; }

bool CanWriteFolder(const std::string& folder) {
  std::string probe = folder + "\\zapisproba.txt";
  kit::File f(CreateFileW(kit::Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return false;
  f.Reset();
  DeleteFileW(kit::Wide(probe).c_str());
  return true;
}

mail::DayReport DayOf(const RunInputs& in, const RunValues& v) {
  return {in.targetText, in.nameText, v.cReportFile};
}

bool TargetStage(const RunInputs& in, RunValues& v, Progress& progress) {
  // The launcher put the report beside its name: no fault of the backup, which is judged by
  // its archive alone. The report, backup.log and the mail say where the report went and why.
  if (!in.reportProblem.empty()) {
    data::RedLine(in.reportProblem);
    LogLine(in.programFolder, in.reportProblem);
    v.mailText += "<br>" + in.reportProblem;
  }
  progress.Bar(0);
  const std::string rar = in.programFolder + "\\winrar.exe";
  if (!data::FileExists(rar)) {
    data::DetailLog(in, v, "WinRAR NE postoji u " + rar);
    data::StampedLine("WinRar.exe ne postoji u direktoriju " + in.programFolder);
    TimedBox(10, "WinRar.exe ne postoji u direktoriju " + in.programFolder);
    return false;
  }
  data::DetailLog(in, v, "WinRAR postoji u " + rar);

  if (in.settings.MemStick == "D") {
    const std::string search = "Uključeno je traženje diska za backup";
    LogLine(in.programFolder, kit::Stamp() + " " + search);
    data::StampedLine(search);
    for (const media::DriveEntry& d : media::DAJSLOVA()) {
      if (d.marker != "DA" || d.letter.empty()) continue;
      if (!v.cArchiveFile.empty()) v.cArchiveFile[0] = d.letter[0];
      if (!v.cTargetDir.empty()) v.cTargetDir[0] = d.letter[0];
      const std::string found = "Pronađeni disk je " + d.letter + ": Naziv:" + d.label;
      LogLine(in.programFolder, found);
      data::StampedLine(found);
      break;
    }
  }

  // An empty target is no target: nothing is written into a drive's root for it.
  if (kit::Trim(v.cTargetDir).empty()) {
    Fallback(in, v, false);
  } else {
    kit::MakeParentFolders(v.cArchiveFile);
    if (!CanWriteFolder(v.cTargetDir))
      Fallback(in, v, true);
    else if (kit::EqualNoCase(v.cReportFile, FallbackBase(in) + ".html"))
      // The launcher found no place for the report where the target was typed (a marked
      // disk under another letter): it goes beside the archive now.
      MoveReport(in, v, v.cArchiveFile.substr(0, v.cArchiveFile.size() - 4) + ".html",
                 settings::DDMMGG(v.cTargetDir + "\\Log_DDMMGG.zip"));
  }

  // A packing that will be refused must not cost the day's archive made earlier: it keeps
  // its name and its report.
  if (!PrepareJobs(in, v)) {
    if (data::FileExists(v.cArchiveFile)) v.earlier = RunValues::Earlier::AtName;
    return true;
  }
  SetEarlierAside(in, v);
  return true;
}

}  // namespace run
