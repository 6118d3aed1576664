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
#include "run/lines.h"
#include "run/stages.h"
#include "settings/helpers.h"

namespace run {

namespace {

void MakeFolder(const std::string& path) { CreateDirectoryW(kit::Wide(path).c_str(), nullptr); }

bool CanWrite(const std::string& folder) {
  std::string probe = folder + "\\zapisproba.txt";
  kit::File f(CreateFileW(kit::Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return false;
  f.Reset();
  DeleteFileW(kit::Wide(probe).c_str());
  return true;
}

// The run's report goes with the archive: what it holds so far is moved into `file` (a
// report that could not be opened in the target starts there afresh), and the zip follows.
void MoveReport(RunValues& v, const std::string& file, const std::string& zip) {
  using reporting::HTMARCH;
  if (reporting::HTML_ISOPEN(HTMARCH)) {
    if (!reporting::HTML_MOVE(HTMARCH, file)) return;
  } else {
    int handle = OpenDayReport(file);
    if (handle <= 0) return;
    HTMARCH = handle;
  }
  v.cReportFile = file;
  v.cReportZip = zip;
}

void Fallback(const RunInputs& in, RunValues& v) {
  const std::string text = "Backup nije napravljen jer odredište " + v.cArchiveFile + " nije dostupno!";
  const std::string folder = in.programFolder + "\\backup.tmp";
  const std::string where = "Arhiva se sprema u direktorij " + folder + ".";
  v.result = 3;
  TimedBox(10, text);
  data::StampedLine(text);
  data::DetailLog(in, v, text);
  // Mailed at once, whatever the mail switches say: this is the night's one alarm.
  mail::SALJIMAIL(mail::DayReport{in.targetText, in.nameText}, "", false, "", 3,
                  "<br>Odredište nije pronađeno (" + v.cArchiveFile + ")<br>" + where);
  MakeFolder(folder);
  v.cTargetDir = folder;
  const std::string name = kit::Trim(in.nameText);
  v.cArchiveFile = settings::DDMMGG(v.cTargetDir + "\\" + name) + ".rar";
  v.lTargetFallback = true;
  v.lRotateOld = true;
  v.cRotateDays = "3";
  MoveReport(v, settings::DDMMGG(folder + "\\" + name + ".html"), settings::DDMMGG(folder + "\\Log_DDMMGG.zip"));
  data::StampedLine(where);
}

}  // namespace

bool TargetStage(const RunInputs& in, RunValues& v, Progress& progress) {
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

  if (size_t at = v.cArchiveFile.find_last_of('\\'); at != std::string::npos)
    kit::MakeFolderChain(v.cArchiveFile.substr(0, at));
  if (!CanWrite(v.cTargetDir)) Fallback(in, v);

  // A packing that will be refused must not cost the day's archive made earlier.
  if (!PackingRefusal(in, v).empty()) return true;
  if (data::FileExists(v.cArchiveFile)) {
    ReportLine("<p class=\"updated\">Datoteka " + v.cArchiveFile + " već postoji");
    if (Remove(v.cArchiveFile)) ReportLine("Datoteka " + v.cArchiveFile + " je pobrisana. </p>");
  }
  return true;
}

}  // namespace run
