// One backup run: launcher, progress window, scan, target, archiver job, check, rotation,
// completion and copy mode. The one public header of src/run. The run includes no header
// of src/app: app binds the few routines of its own that a run calls (BindApp).
#pragma once
#include <functional>
#include <string>

namespace run {

// What the run asks of the program around it.
struct AppHooks {
  std::function<void(bool lSave)> GETPARAM;  // the settings store: true saves, then reloads
  std::function<void()> ZAUSTAVI;            // scheduler off
  std::function<void()> POKRENI;             // scheduler on
};
void BindApp(AppHooks hooks);

// Launches one run ("" Start button, "START", "AUTOSTART"); returns when the run has
// released its progress window.
void KRENI(const std::string& cMode = "");

// True while a run of this process lasts (the Start button, the scheduler tick, the tray
// and the exit respect it).
bool RunActive();

// True while a run of another process (or another thread) holds this program folder's run
// lock: start-up then adds to that run's backup.log instead of restarting it.
bool RunLockHeldElsewhere(const std::string& programFolder);

// Why an archive password cannot reach the archiver as one faithful argument, so a run
// packing with it is refused ("" when it can). Never names the password.
std::string PasswordProblem(const std::string& password);

// The power-off's seam: when set, it is asked instead of Windows (flags, reason) and its
// answer stands for Windows' acceptance; without one, Windows is asked. The test build
// binds one for the whole process from its power-off switch.
using PowerOffHook = std::function<bool(unsigned flags, unsigned reason)>;
void SetPowerOffHook(PowerOffHook hook);

}  // namespace run
