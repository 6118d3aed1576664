// The main window Win1: frame, tray, hot keys, timer, the pictures at the top, Tab_1 with
// its four pages (win1_*.cpp), the controls below the tabs and the settings made once the
// window is defined.
#include <windows.h>

#include <utility>

#include "app/app.h"
#include "app/win1_parts.h"
#include "kit/dialogs.h"
#include "kit/window.h"
#include "service/service.h"
#include "settings/settings.h"

namespace app {

namespace win1 {

kit::ControlDef OnPage(int page, kit::ControlDef def) {
  def.tab = kTab;
  def.page = page;
  return def;
}

kit::Action Edited() {
  return [] { POKAZISPREMI2(true); };
}

kit::Action ThenEdited(void (*first)()) {
  return [first] {
    first();
    POKAZISPREMI2(true);
  };
}

}  // namespace win1

namespace {

using kit::ControlKind;

constexpr const char* kTitle = "KDX Backup podataka";
// The missing-help warning of a program nobody watches: shown, then out of the way.
constexpr unsigned kHelpBoxMs = 10000;

// F1: the help viewer with the help file set at start (none when it was not found).
void OpenHelp() {
  const std::string help = kit::HelpFile();
  if (!help.empty()) kit::ShellOpen("open", "hh.exe", "\"" + help + "\"");
}

std::vector<kit::HotKeyDef> HotKeys(bool hide) {
  std::vector<kit::HotKeyDef> keys;
  if (!hide) {
    CheckHelpFile();
    keys.push_back({0, VK_F1, OpenHelp});
  }
  keys.push_back({0, VK_F9, [] { service::SERVISDANE(); }});
  keys.push_back({0, VK_F8, [] { kit::ShellOpen("open", "services.msc"); }});
  keys.push_back({0, VK_F5, [] { kit::ShellOpen("open", "explorer.exe", win1::ExplorerArgument(settings::ProgramFolder())); }});
  return keys;
}

std::vector<kit::MenuItemDef> TrayMenu() {
  return {
      {"Pokaži", [] { POKAZI(); }, "Pokazi"},
      {"O programu...", [] { ABOUT(); }, "Oprogramu"},
      {"Pokreni automatski backup", [] { POKRENI(); }, "Pokreni"},
      {"Zaustavi automatski backup", [] { ZAUSTAVI(); }, "Zaustavi"},
      {"", {}, ""},
      {"Izlaz iz programa", [] { IZLAZIZPROGRAMA(); }, "Izlaz"},
  };
}

void AddPictures(std::vector<kit::ControlDef>& controls) {
  kit::ControlDef img2 = MakeControl(ControlKind::Image, "img2", "", 306, 0, 130, 54);
  img2.bitmap = "bckup";
  controls.push_back(std::move(img2));
  kit::ControlDef img1 = MakeControl(ControlKind::Image, "img1", "", 0, 0, 306, 54);
  img1.bitmap = "kdx";
  controls.push_back(std::move(img1));
}

kit::ControlDef TabControl() {
  kit::ControlDef tab = MakeControl(ControlKind::Tab, win1::kTab, "", 10, 60, 420, 300);
  tab.pages = {"&1: Datoteke", "&2: Opcije", "&3: Mail", "&4: CD/DVD"};
  tab.font = {"MS Sans serif", 9};
  // Another page: every setting is saved and read back at once.
  tab.onChange = [] { GETPARAM(true); };
  return tab;
}

void AddBelowTabs(std::vector<kit::ControlDef>& controls) {
  kit::ControlDef start = MakeControl(ControlKind::Button, "button1", "Start", 260, 370, 140, 40);
  start.font.bold = true;
  start.onClick = [] { LaunchRun(""); };
  controls.push_back(std::move(start));

  // Hidden for good and checked: a run always writes its detailed log lines.
  kit::ControlDef log = MakeControl(ControlKind::CheckBox, "checklog", "Detaljni log", 10, 360, 135, 28);
  log.tooltip = "Generira detaljni log u datoteku backup.log";
  log.checked = true;
  controls.push_back(std::move(log));

  controls.push_back(MakeControl(ControlKind::Label, "labpomoc", "F1-pomoć", 10, 385, 250, 24));
  controls.push_back(MakeControl(ControlKind::Label, "labversion",
                             "KDX Backup v" + settings::State().cVersion, 10, 400, 250, 24));
}

// Caption of a week-day button from its key of Backup.ini ("" when the file is missing).
std::string DaysCaptionFromIni(const std::string& key) {
  return DayButtonCaption(settings::IniExists() ? settings::ReadIniKey(key) : "");
}

}  // namespace

std::string DayButtonCaption(const std::string& days) {
  return days.empty() || days == "1234567" ? "Svaki dan" : "Određeni dani";
}

bool CheckHelpFile() {
  // START and AUTOSTART define the window too, with nobody to click the warning away.
  return kit::SetHelpFile(settings::ProgramFolder() + "\\kdxbackup.chm",
                          settings::State().lUnattended ? kHelpBoxMs : 0);
}

bool DefineWin1(const std::string& cMode) {
  const bool hide = cMode == "HIDE";

  kit::WindowDef w;
  w.name = win1::kWindow;
  w.title = kTitle;
  w.kind = kit::WindowKind::Main;
  w.x = 0;
  w.y = 0;
  w.width = 430;
  w.height = 460;
  w.sysMenu = true;
  w.minimizeBox = true;
  w.maximizeBox = false;
  w.sizable = false;
  w.icon = "icon_1";
  w.neverShown = hide;
  if (!hide) {
    w.trayIcon = "slika2";
    w.trayTooltip = kTitle;
    w.onTrayClick = [] { PROCESSNOTIFY(); };
    w.trayMenu = TrayMenu();
  }
  w.onInit = [cMode] { GETPARAM(false, cMode); };
  w.onRelease = [cMode] { IZLAZ(cMode); };
  w.onClose = [] { IZLAZIZPROGRAMA(); };
  // Saves as the exit does, without its question: nobody answers a box at log-off.
  w.onEndSession = [] { GETPARAM(true); };
  w.onMinimize = [] { PROCESSNOTIFY(); };
  w.onDropFiles = [](const std::vector<std::string>& files) { TAKEDROP(files); };
  w.hotKeys = HotKeys(hide);
  w.timers.push_back({"Timer1", 10000, true, [cMode] { TASKER(cMode); }});

  AddPictures(w.controls);
  const std::string runDays = DaysCaptionFromIni("DaniPokreni");
  const std::string burnDays = DaysCaptionFromIni("DaniSnimi");
  w.controls.push_back(TabControl());
  win1::AddFilesPage(w.controls);
  win1::AddOptionsPage(w.controls, runDays);
  win1::AddMailPage(w.controls);
  win1::AddDiscPage(w.controls, burnDays);
  AddBelowTabs(w.controls);

  if (!kit::DefineWindow(w)) return false;

  kit::SetEnabled(win1::kWindow, "labpomoc", false);
  kit::SetEnabled(win1::kWindow, "labversion", false);
  if (!hide) {
    kit::SetTrayTooltip(win1::kWindow, std::string(kTitle) + " v" + settings::State().cVersion);
  }
  kit::SetVisible(win1::kWindow, "btnstick", false);
  kit::SetVisible(win1::kWindow, "checklog", false);
  POKAZISPREMI2(false);
  kit::Center(win1::kWindow);
  return true;
}

}  // namespace app
