// Actions behind Win1's option check boxes, the scheduled-time check and the Save buttons.
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/win1_parts.h"
#include "kit/dialogs.h"
#include "kit/text.h"
#include "kit/window.h"
#include "reporting/reporting.h"
#include "settings/settings.h"

namespace app {

namespace {

constexpr const char* kWin = "Win1";
// The load at start-up checks the stored time too, also when nobody watches.
constexpr double kUnattendedBoxSeconds = 10;

// FlagOf gives "D" or "N", the letters the record stores and RefillFlag reads back.
bool On(const char* control) { return kit::GetChecked(kWin, control); }
std::string FlagOf(const char* control) { return On(control) ? "D" : "N"; }

void EnableAll(std::initializer_list<const char*> controls, bool enabled) {
  for (const char* c : controls) kit::SetEnabled(kWin, c, enabled);
}

// The decimal number a text begins with (after blanks: sign, digits, decimal part); 0 when
// it does not begin with one.
double LeadingNumber(const std::string& text) {
  // Traced: " 12abc" gives 12, "-5" gives -5 (out of range), ".5" gives 0.5, while "abc" or "+"
  // has no digits and gives 0, which passes the range check without a box.
  std::string t = kit::TrimLeft(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  }
  if (i == digits) return 0;
  return std::strtod(t.substr(0, i).c_str(), nullptr);
}

// One or no character is filled to two digits; then the range is checked.
void CheckTimeBox(const char* control, double maximum, const char* message) {
  std::string text = kit::Trim(kit::GetText(kWin, control));
  // Pads "7" to "07" and empty to "00"; the box is read again so the padded text is what gets
  // checked.
  if (text.size() == 1) kit::SetText(kWin, control, "0" + text);
  else if (text.empty()) kit::SetText(kWin, control, "00");
  std::string now = kit::Trim(kit::GetText(kWin, control));
  double value = LeadingNumber(now);
  // Hours run 0 to 23 and minutes 0 to 59; "24" in Text11 shows "Krivo upisani sati:24".
  if (value >= 0 && value <= maximum) return;
  if (settings::State().lUnattended) reporting::MSGT(kUnattendedBoxSeconds, message + now);
  else kit::MsgBox(message + now);
}

std::string SelectedRowText() {
  int row = kit::GetPosition(kWin, "grid2");
  // No selected row gives an empty text.
  return row > 0 ? kit::GetCell(kWin, "grid2", row, 1) : std::string();
}

}  // namespace

// Explorer gets the folder as one quoted argument: no character of a path can add a switch.
std::string win1::ExplorerArgument(const std::string& path) {
  // Every double quote is dropped and the rest is wrapped in quotes: C:\a"b becomes "C:\ab"; an
  // empty or all-quote path gives no argument at all.
  std::string clean;
  for (char c : path) {
    if (c != '"') clean.push_back(c);
  }
  return clean.empty() ? std::string() : "\"" + clean + "\"";
}

void POKAZISPREMI2(bool lEnable) {
  // The three Save buttons always share one enabled state; GETPARAM leaves them on while edits are
  // unsaved.
  EnableAll({"butspremi3", "butspremi2", "butspremi1"}, lEnable);
}

void STARIBACKUP() { kit::SetEnabled(kWin, "Txtbrisi", On("check1")); }

void BACKUPPRETHODNE() { kit::SetEnabled(kWin, "combo1", On("check2")); }

void LOGMAIL() {
  EnableAll({"labm1", "labm2", "labm3", "labm4", "txtMailServer", "txtMailPort", "txtMailUser",
             "txtMailPass", "Txtm2", "Txtm3", "Txtm4", "butm1", "check14"},
            On("check3"));
}

void AUTOBACKUP() {
  EnableAll({"Text11", "Text12"}, On("check4"));
  // These flag handlers write the record at once, not only at the next save.
  settings::Settings().AutoBackup = FlagOf("check4");
}

void KOPIRANJE() { settings::Settings().Kopiranje = FlagOf("check5"); }
void GASENJE() { settings::Settings().Gasenje = FlagOf("check6"); }
void ZAPISOK() { settings::Settings().ZapisOK = FlagOf("checkZapisok"); }
void PAKIRAJSIFRA() { settings::Settings().PakirajSifra = FlagOf("check55"); }

void MEMSTICK() {
  kit::SetVisible(kWin, "btnstick", On("check7"));
  settings::Settings().MemStick = FlagOf("check7");
}

void SATIOK() {
  // Times are checked only while automatic backup is on.
  if (!On("check4")) return;
  CheckTimeBox("Text11", 23, "Krivo upisani sati:");
  CheckTimeBox("Text12", 59, "Krivo upisane minute:");
}

void DODAJDIR() {
  kit::FolderDialogDef def;
  def.owner = kit::Handle(kWin);
  def.caption = kit::GetTitle(kWin);
  def.instruction = "Odaberi direktorij za backup";
  def.rootDrives = true;
  def.startFolder = SelectedRowText();
  def.statusText = true;
  std::string path = kit::BrowseForFolder(def);
  if (path.empty()) return;
  kit::AddRow(kWin, "grid2", {path});
  // GETPARAM(true) collects every control, so the new row is saved with all other unsaved edits.
  GETPARAM(true);
}

void IZBACIDIR() {
  int row = kit::GetPosition(kWin, "grid2");
  // The removal stays in the grid until the next save collects it.
  if (row > 0) kit::DeleteRow(kWin, "grid2", row);
}

void SHOWDIR() { kit::ShellOpen("open", "explorer.exe", win1::ExplorerArgument(SelectedRowText())); }

void TAKEDROP(const std::vector<std::string>& aFiles) {
  // Every dropped path becomes a row as given, followed by one save for all of them.
  for (const std::string& path : aFiles) kit::AddRow(kWin, "grid2", {path});
  GETPARAM(true);
}

void ENDPATH() {
  kit::FolderDialogDef def;
  def.owner = kit::Handle(kWin);
  def.instruction = "Select a Folder";
  def.newStyle = true;
  def.validate = true;
  std::string path = kit::Trim(kit::BrowseForFolder(def));
  // A cancelled dialog leaves T_gdje and the file unchanged.
  if (path.empty()) return;
  kit::SetText(kWin, "T_gdje", path);
  GETPARAM(true);
}

void DAJFAJL() {
  kit::FileDialogDef def;
  def.title = "Odaberi datoteku";
  def.filters = {{"Sve datoteke", "*.*"}, {"Bečevi :)", "*.bat"}, {"Exeji :)", "*.exe"},
                 {"Cmds", "*.cmd"}};
  def.mustExist = true;
  def.keepCurrentFolder = true;
  std::string file = kit::Trim(kit::GetOpenFile(def));
  // The chosen file is not saved here; it goes in with the next save.
  if (!file.empty()) kit::SetText(kWin, "Textpokreni", file);
}

void OTVORIODREDISTE() {
  kit::ShellOpen("open", "explorer.exe", win1::ExplorerArgument(kit::Trim(kit::GetText(kWin, "T_gdje"))));
}

}  // namespace app
