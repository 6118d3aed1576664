// The scheduler tick, the two scheduler switches, hiding to the tray and the exit handler.
#include <cstdio>
#include <utility>

#include "app/app.h"
#include "kit/clock.h"
#include "kit/dialogs.h"
#include "kit/text.h"
#include "kit/window.h"
#include "reporting/msgt.h"
#include "run/run.h"
#include "service/service.h"
#include "settings/record.h"
#include "settings/store.h"

namespace app {

namespace {

constexpr const char* kMain = "Win1";
constexpr const char* kRunningTip = "KDX Backup arhivira podatke";

RunLauncher& BoundLauncher() {
  static RunLauncher launcher;
  return launcher;
}

// hh:mm of the program's clock, 24-hour.
std::string ClockMinute() {
  kit::DateTime now = kit::Now();
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", now.hour, now.minute);
  return buf;
}

}  // namespace

void BindRunLauncher(RunLauncher launcher) { BoundLauncher() = std::move(launcher); }

bool LaunchRun(const std::string& mode) {
  if (!BoundLauncher()) return false;
  BoundLauncher()(mode);
  return true;
}

void TASKER(const std::string& cMode) {
  // A tick that a box or a wait of a run lets through never starts a second run.
  if (run::RunActive()) return;
  // Settings that could not be read at start (or since) are tried again: until then the
  // record holds no schedule of the user's.
  if (settings::LoadFailed()) GETPARAM(false);
  if (settings::Settings().AutoBackup != "D") return;
  // The boxes are read as they stand: an hour not yet padded ("4") never matches "04".
  std::string set = kit::Trim(kit::GetText(kMain, "Text11"), " \t\r\n") + ":" +
                    kit::Trim(kit::GetText(kMain, "Text12"), " \t\r\n");
  if (set != ClockMinute()) return;
  // The week day is the run's own test, not the tick's.
  ZAUSTAVI();
  // However the run ends (a failure inside it included), the scheduler is armed again.
  struct Rearm {
    ~Rearm() {
      kit::SetTrayTooltip(kMain, "KDX Backup podataka v" + settings::State().cVersion);
      POKRENI();
    }
  } rearm;
  kit::SetTrayTooltip(kMain, kRunningTip);
  LaunchRun("AUTOSTART");  // whatever the program's own mode, HIDE included
}

void ZAUSTAVI() {
  kit::SetTimerEnabled(kMain, "Timer1", false);
  kit::SetTrayIcon(kMain, "slika3");
  kit::SetEnabled(kMain, "button1", false);
}

void POKRENI() {
  kit::SetTimerEnabled(kMain, "Timer1", true);
  kit::SetTrayIcon(kMain, "slika1");
  kit::SetEnabled(kMain, "button1", true);
}

void PROCESSNOTIFY() {
  // While a run lasts the settings are the run's and its window stays where it is.
  if (run::RunActive()) return;
  GETPARAM(true);
  settings::ProgramState& state = settings::State();
  if (!state.lHiddenInTray) {
    kit::Hide(kMain);
    state.lHiddenInTray = true;
    return;
  }
  kit::Restore(kMain);
  kit::Show(kMain);
  // Coming back from the tray the window is brought in front; "Pokaži" does not do this.
  kit::BringToFront(kMain);
  state.lHiddenInTray = false;
}

void POKAZI() {
  settings::State().lHiddenInTray = false;
  kit::Restore(kMain);
  kit::Show(kMain);
}

void IZLAZIZPROGRAMA() {
  // Releasing Win1 would take win2 away under the running backup: the program ends only
  // when asked again after the run. The box closes itself, as every box during a run does.
  if (run::RunActive()) {
    reporting::MSGT(10, "Backup je u tijeku.\r\n\r\nProgram se može zatvoriti kad backup završi.",
                    "KDX Backup", "INFO");
    return;
  }
  kit::Release(kMain);
}

void IZLAZ(const std::string& cMode) {
  GETPARAM(true);
  // Only a program started by hand offers the service; the service's own process (HIDE)
  // and scheduled starts leave without asking.
  if (cMode != "") return;
  if (!service::ISSERVICE(kServiceName) || service::ISRUNNING(kServiceName)) return;
  if (!kit::MsgYesNo("U servisima postoji KDX backup koji nije pokrenut.\r\n\r\n"
                     "Želite pokrenuti servis?",
                     ""))
    return;
  if (!service::STARTSERVICE(kServiceName))
    kit::MsgBox("KDX Backup servis NIJE uspješno pokrenut.\r\n"
                "Provjerite s administratorom status programa",
                "");
}

}  // namespace app
