// Start-up, main window and scheduler: the one public header of src/app.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace app {

// The command-line word, upper-cased: "", "START", "AUTOSTART" or "HIDE". Setting it sets
// settings::State().lUnattended, which every box of the program follows.
const std::string& RunMode();
void SetRunMode(const std::string& mode);

// Entry routine: start-up sequence, main window, event loop; returns the exit code: 0, or
// kExitNoWindow when the main window could not be defined.
constexpr int kExitNoWindow = 2;
int MAIN(const std::vector<std::string>& args);

// ---- program-wide error handling ----
// A failure that ended an action (`where` it ran, `what` it said): a backup.log line and a
// "Program Error" box, timed in the modes nobody watches (settings::State().lUnattended).
// MAIN installs it as the kit's error hook.
void PROGRAMERROR(const std::string& where, const std::string& what);
void InstallErrorHandling();

// The usage message shown for an unknown command-line word.
std::string UsageText();

// ---- settings store (the mirror between Win1's controls, the record and Backup.ini) ----
void GETPARAM(bool lSave = false, const std::string& cMode = "");

// ---- main window ----
// Defines Win1 with its pages, controls, hot keys, timer and (unless HIDE) tray.
bool DefineWin1(const std::string& cMode);
// "Svaki dan" for "" or "1234567", else "Određeni dani" (captions at start-up).
std::string DayButtonCaption(const std::string& days);
// Checks kdxbackup.chm in the program's folder, showing the warning box when it is missing
// or cannot be opened; true when F1 may open it. DefineWin1 calls it outside HIDE mode.
bool CheckHelpFile();

// ---- option handlers and source-folder list ----
void POKAZISPREMI2(bool lEnable);
void STARIBACKUP();
void BACKUPPRETHODNE();
void LOGMAIL();
void AUTOBACKUP();
void KOPIRANJE();
void GASENJE();
void ZAPISOK();
void PAKIRAJSIFRA();
void MEMSTICK();
void SATIOK();
void DODAJDIR();
void IZBACIDIR();
void SHOWDIR();
void TAKEDROP(const std::vector<std::string>& aFiles);
void ENDPATH();
void DAJFAJL();
void OTVORIODREDISTE();

// ---- tray, scheduler and exit ----
void TASKER(const std::string& cMode);
void ZAUSTAVI();
void POKRENI();
void PROCESSNOTIFY();
void POKAZI();
void IZLAZ(const std::string& cMode);
// "Izlaz iz programa" and the close box: releases Win1, or, while a run lasts, says in a
// box that closes itself that the program can end after the run.
void IZLAZIZPROGRAMA();

// ---- week-day dialogs ----
void BIRAJDANE();
void SPREMIDANE();
void BIRAJPOKRENIDANE();
void DANISVENISTA(bool flag);
void SPREMIPOKRENIDANE();

// ---- About window ----
void ABOUT();

// The run launcher (KRENI of the backup run) that the Start button, the scheduler tick and
// a START-mode load call. MAIN binds run::KRENI; tests bind a recorder. While none is
// bound these calls start nothing.
using RunLauncher = std::function<void(const std::string& mode)>;
void BindRunLauncher(RunLauncher launcher);
bool LaunchRun(const std::string& mode);

// Names of the shared service.
constexpr const char* kServiceName = "KDX Backup";

}  // namespace app
