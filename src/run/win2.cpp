// The progress window of one run, defined through the kit, and the progress surface it
// gives the stages.
#include "run/win2.h"

#include <windows.h>

#include "kit/events.h"
#include "kit/window.h"
#include "media/media.h"

namespace run {

namespace {
constexpr const char* kWin2 = "win2";
// Pumping costs a server round trip under Wine; a pump every 15 ms keeps the window as
// responsive as a person can tell at a fraction of the cost of one per file.
constexpr ULONGLONG kPumpEveryMs = 15;
}  // namespace

bool DefineWin2(const std::string& mode, bool archiveMode, bool discWriting, kit::Action onInit) {
  kit::WindowDef w = kit::MakeDialog(kWin2, "Backup...", 460, 360);
  w.sysMenu = false;
  w.owner = "Win1";
  w.x = 330;
  w.y = 110;
  if (archiveMode && mode.empty()) {
    kit::Point main = kit::WindowPos("Win1");
    w.x = main.x;
    w.y = main.y + 50;
  }
  w.onInit = std::move(onInit);
  using kit::ControlKind;
  w.controls.push_back(kit::MakeControl(ControlKind::Label, "lab1", "Pregled datoteka", 20, 20, 400, 20));
  w.controls.push_back(kit::MakeControl(ControlKind::Label, "lab2", "Pakiranje podataka", 20, 50, 400, 20));
  kit::ControlDef lab3 = kit::MakeControl(ControlKind::Label, "lab3", "Snimanje na CD/DVD", 20, 80, 400, 20);
  lab3.enabled = discWriting;
  w.controls.push_back(lab3);
  w.controls.push_back(kit::MakeControl(ControlKind::Label, "lab4", "Zapis loga", 20, 110, 400, 20));
  kit::ControlDef cancel =
      kit::MakeControl(ControlKind::Button, "prekidsnimanja", "Prekid snimanja na CD/DVD", 120, 200, 200, 40);
  cancel.visible = false;
  cancel.onClick = media::PREKIDSNIMANJA;
  w.controls.push_back(cancel);
  kit::ControlDef bar = kit::MakeControl(ControlKind::ProgressBar, "Progress_1", "", 20, 282, 400, 20);
  bar.smooth = true;
  w.controls.push_back(bar);
  return kit::DefineWindow(w);
}

// After the run has released win2 its last stretch may still report progress: there is
// no window to write to any more, and that is no fault.
void Win2Progress::Label(int n, const std::string& text) {
  if (kit::IsDefined(kWin2)) kit::SetCaption(kWin2, "lab" + std::to_string(n), text);
  Pump();
}
void Win2Progress::Bold(int n, bool bold) {
  if (kit::IsDefined(kWin2)) kit::SetBold(kWin2, "lab" + std::to_string(n), bold);
}
void Win2Progress::Bar(int percent) {
  if (kit::IsDefined(kWin2)) kit::SetPosition(kWin2, "Progress_1", percent);
}
void Win2Progress::ShowCancel(bool visible) {
  if (kit::IsDefined(kWin2)) kit::SetVisible(kWin2, "prekidsnimanja", visible);
}
void Win2Progress::BarRange(int maximum) {
  if (kit::IsDefined(kWin2)) kit::SetRange(kWin2, "Progress_1", 0, maximum);
}
void Win2Progress::CancelPressed(const std::string& caption) {
  if (!kit::IsDefined(kWin2)) return;
  kit::SetEnabled(kWin2, "prekidsnimanja", false);
  kit::SetCaption(kWin2, "prekidsnimanja", caption);
}

void Win2Progress::Pump() {
  ULONGLONG now = GetTickCount64();
  if (now - lastPump_ < kPumpEveryMs) return;
  lastPump_ = now;
  kit::DoEvents();
}

}  // namespace run
