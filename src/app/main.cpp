// The start-up sequence: mode word, service check, start-up log, main window, event loop.
#include <windows.h>

#include "app/app.h"
#include "kit/dialogs.h"
#include "kit/text.h"
#include "kit/window.h"
#include "reporting/reporting.h"
#include "run/run.h"
#include "service/service.h"
#include "settings/settings.h"
#include "update/update.h"

namespace app {

namespace {

std::string& Mode() {
  static std::string mode;
  return mode;
}

std::string BackupLog() { return settings::ProgramFolder() + "\\backup.log"; }

void Log(const std::string& text) { reporting::LOGFILE(BackupLog(), text); }

bool KnownWord(const std::string& word) {
  return word == "START" || word == "AUTOSTART" || word == "HIDE";
}

}  // namespace

const std::string& RunMode() { return Mode(); }
void SetRunMode(const std::string& mode) {
  Mode() = mode;
  // Nobody watches these modes: every box of the program follows this one flag.
  settings::State().lUnattended = mode == "HIDE" || mode == "AUTOSTART" || mode == "START";
}

std::string UsageText() {
  return "START - odmah pokreće backup podataka te automatski isključuje program nakon backupa\r\n"
         "AUTOSTART - pokreće backup u definirano vrijeme\r\n"
         "HIDE - ne prikazuje program (za pokretanje kao servis)";
}

int MAIN(const std::vector<std::string>& args) {
  InstallErrorHandling();
  // Only the first word counts; a word of blanks is no word.
  std::string word = args.empty() ? std::string() : kit::Trim(args.front());

  if (word.empty() && service::ISSERVICE(kServiceName) && service::ISRUNNING(kServiceName)) {
    if (kit::MsgYesNo("KDX Backup radi kao servis.\r\n\r\nŽelite li zaustaviti servis?"))
      service::STOPSERVICE(kServiceName);
  }

  // A run of another program of this folder (the service's, say) is writing its log: its
  // lines stay, this start's follow them.
  const std::string folder = settings::ProgramFolder();
  const bool runElsewhere = run::RunLockHeldElsewhere(folder);
  if (!runElsewhere) DeleteFileW(kit::Wide(BackupLog()).c_str());
  Log(" ");
  Log("Početak programa");
  if (runElsewhere) Log("backup.log se ne briše: u direktoriju " + folder + " već radi drugi backup.");
  settings::State().aFileList.clear();
  word = kit::Upper(word);
  Log("KDX Backup v" + settings::State().cVersion);
  // The update writes its batch beside the program file, whatever the current folder.
  update::AtStartUp();

  if (!word.empty() && !KnownWord(word)) {
    kit::MsgBox(UsageText());
    return 0;
  }
  SetRunMode(word);

  // The run calls back into the settings store and the scheduler switches; the Start
  // button, the tick and a START load launch it.
  run::BindApp({[](bool lSave) { GETPARAM(lSave); }, ZAUSTAVI, POKRENI});
  BindRunLauncher([](const std::string& mode) { run::KRENI(mode); });

  Log("Generiram glavni prozor");
  if (!DefineWin1(word)) {
    // Nothing is shown and nothing runs: say so and end with a code a caller can see.
    Log("Glavni prozor nije generiran: program završava");
    return kExitNoWindow;
  }
  Log("Glavni prozor OK");
  Log("Prikazujem glavni prozor");
  kit::Activate("Win1");
  return 0;
}

}  // namespace app
