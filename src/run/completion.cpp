// The end of an archive-mode run: report zip, report mail and post-run program; then,
// after the disc stage, the result notice, the end messages, the release by mode, the
// tray text, the power-off and the re-arming.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

#include "kit/events.h"
#include "kit/text.h"
#include "kit/window.h"
#include "mail/mail.h"
#include "run/check.h"
#include "run/data_util.h"
#include "run/earlier.h"
#include "run/lines.h"
#include "run/stages.h"
#include "run/zip.h"
#include "settings/helpers.h"
#include "settings/record.h"

namespace run {

namespace {

constexpr const char* kCloses = "Ova poruka će se zatvoriti za 10 sekundi";
constexpr size_t kTrayLimit = 127;

// `zip` is the report's zip the mail carries ("" when none was made).
void ReportMail(const RunInputs& in, RunValues& v, const std::string& zip) {
  if (!in.sendMail) {
    data::DetailLog(in, v, "Mail se ne salje");
    return;
  }
  data::DetailLog(in, v, "Priprema maila za slanje");
  if (kit::Trim(in.settings.Mailserver).empty()) return;
  char field[16];
  if (in.mailOnlyOnError) {
    data::DetailLog(in, v, "Saljem mail samo u slučaju greske");
    if (v.result == 1) return;
    std::snprintf(field, sizeof field, "%10d", v.result);
  } else {
    std::snprintf(field, sizeof field, "%d", v.result);
  }
  data::DetailLog(in, v, "Saljem mail sa " + v.cReportZip + " nMode=" + field);
  // After the fallback the error mail has gone already.
  if (v.lTargetFallback) return;
  bool sent = mail::SALJIMAIL(DayOf(in, v), zip, false, "", v.result, v.mailText);
  data::DetailLog(in, v, sent ? "Mail poslan" : "Mail NIJE poslan");
}

// A command line that the started program (or, for a batch file, the command
// interpreter) takes as one argument: quoted when it holds a blank or a character the
// interpreter would act on. A double quote or a percent sign cannot be passed so.
bool PostRunArgument(const std::string& name, std::string& arg) {
  if (name.find_first_of("\"%") != std::string::npos) return false;
  arg = name.find_first_of(" &|<>^!(),;=") == std::string::npos ? name : "\"" + name + "\"";
  return true;
}

void PostRunProgram(const RunInputs& in, const RunValues& v) {
  std::string text = kit::Trim(in.postRun);
  if (text.empty() || !data::FileExists(text)) return;
  std::string program = kit::Trim(settings::DDMMGG(text));
  std::string name = settings::DDMMGG(kit::Trim(in.nameText)) + ".rar";
  std::string arg;
  // A refused name names no archive of this run, and may name a file outside the target.
  if (!v.nameProblem.empty()) {
    LogLine(in.programFolder, "Program " + program + " nije pokrenut. " + v.nameProblem);
    return;
  }
  if (!PostRunArgument(name, arg)) {
    LogLine(in.programFolder, "Program " + program + " nije pokrenut: naziv " + name +
                                  " se ne može predati kao jedan parametar.");
    return;
  }
  data::DetailLog(in, v, "Pokrecem " + program + " parametri " + arg);
  ShellExecuteW(GetActiveWindow(), L"open", kit::Wide(program).c_str(), kit::Wide(arg).c_str(),
                nullptr, SW_SHOWNORMAL);
}

// The causes of an incomplete backup, a line each, then an empty line ("" when none).
std::string Causes(const RunValues& v) {
  std::string text;
  for (const std::string& cause : v.causes) text += cause + "\r\n";
  return text.empty() ? text : text + "\r\n";
}

void EndMessages(const RunInputs& in, const RunValues& v) {
  if (in.settings.Gasenje == "N") {
    if (v.result == 1) {
      data::DetailLog(in, v, "Backup je ispravan");
      for (const WorkFile& f : kWorkFiles)
        if (f.goneAfterGood) settings::BRISIFILE(in.programFolder + "\\" + f.name);
      TimedBox(10, std::string("Backup je ispravno završen.\r\n\r\n") + kCloses, "OK", "INFO");
    } else if (v.result == 3) {
      // The archive went into the fallback folder: the box says where, or why it did not.
      std::string text = "Backup NIJE ISPRAVAN.\r\n\r\n";
      if (v.lTargetFallback && data::FileSizeOf(v.cArchiveFile) > 0)
        text += "Odredište nije dostupno. Arhiva je spremljena u " + v.cArchiveFile + ".\r\n\r\n";
      text += Causes(v);
      TimedBox(10, text + kCloses, "OK", "INFO");
    }
    const std::string users = "Backup nije kompletan jer neki korisnici rade u programu.";
    const std::string again = "Obavjestite korisnike da završe sa radom i napravite backup ponovo.";
    if (v.result == 2 && !v.causes.empty()) {
      TimedBox(10, "Backup je završen ali NIJE KOMPLETAN.\r\n\r\n" + Causes(v) + kCloses, "Poruka", "INFO");
    } else if (v.missingCount > 0) {
      data::DetailLog(in, v, users + "\r\n" + again);
      TimedBox(10, "Backup je završen ali NIJE KOMPLETAN.\r\n\r\n" + users + "\r\n" + again +
                       "\r\n\r\n" + kCloses, "Poruka", "INFO");
    } else if (in.discWriting && !v.deviceReady && in.discDevice != "ISO datoteka") {
      const std::string text =
          "Backup je završen ali nije kompletan.\r\n\r\nPodešeno je snimanje na CD/DVD ali medij nije spreman";
      data::DetailLog(in, v, text);
      TimedBox(10, text + "\r\n\r\n" + kCloses, "Poruka", "INFO");
    }
  }
  data::DetailLog(in, v, "win2. release");
  ReleaseWin2();
}

}  // namespace

void CompletionFirstHalf(const RunInputs& in, RunValues& v, Progress& progress) {
  // The report's end came after the rotation; a zip that cannot be written is said too, and
  // the mail goes all the same (with the result those make).
  ReportFailure(in, v, v.reportHandle);
  std::string zip = v.cReportZip;
  unsigned long zipError = 0;
  if (KeepDayZip(v) && data::FileExists(zip)) {
    // The day's zip describes the earlier archive, which holds the name again.
    LogLine(in.programFolder, "Zip izvještaja " + zip + " se ne mijenja: opisuje prethodnu arhivu.");
  } else if (!ZipFile(zip, kit::Trim(v.cReportFile), &zipError)) {
    FileFailure(in, v, zip, zipError);
    v.mailText += "<br>Mail nema priloga: zip izvještaja " + zip + " nije napravljen.";
    zip.clear();
  }
  ReportMail(in, v, zip);
  PostRunProgram(in, v);
  progress.Pump();
  kit::DoEvents();
}

void CompletionSecondHalf(const RunInputs& in, RunValues& v, Progress& progress) {
  settings::State().aFileList.clear();
  if (!kit::Trim(in.clientNumber).empty()) {
    data::DetailLog(in, v, "Saljem podatak o backupu u KDX -> klijent " + in.clientNumber);
    // Only a server that took the notice has it: anything else says why not.
    std::string why;
    const bool sent = mail::DOWNLOAD(DayOf(in, v), false, v.result, &why);
    data::DetailLog(in, v, sent ? std::string("podatak poslan") : "podatak NIJE poslan: " + why);
  }
  progress.Pump();
  if (in.mode.empty()) EndMessages(in, v);
  data::DetailLog(in, v, "[kraj rada]");
  if (in.mode == "START") {
    ReleaseWin2();
    kit::Release("Win1");
    return;
  }
  ReleaseWin2();

  v.cTrayText += "Datoteka:" + v.cArchiveFile;
  std::string tip = "KDX Backup v" + settings::State().cVersion + "\r\n" + v.cTrayText;
  if (tip.size() > kTrayLimit) tip.resize(kTrayLimit);
  kit::SetTrayTooltip("Win1", tip);

  if (in.settings.Gasenje == "D") {
    LogLine(in.programFolder, "Isključujem računalo .");
    if (WINEXIT(1)) return;
  }
  WaitOutAndRearm(in);
}

}  // namespace run
