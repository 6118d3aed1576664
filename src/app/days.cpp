// The two week-day dialogs: burn days (DaniSnimi) and run days (DaniPokreni). Both keys are
// read from and written to Backup.ini here, never through the settings store, so a later
// save of the other settings cannot overwrite them.
#include <string>

#include "app/app.h"
#include "kit/window.h"
#include "settings/store.h"

namespace app {

namespace {

constexpr const char* kDialog = "dani";
constexpr const char* kAllDays = "1234567";

// After a save only the full set reads "Svaki dan"; "" (which the run takes as every day)
// shows "Određeni dani" until the next start-up.
std::string SavedCaption(const std::string& days) {
  return days == kAllDays ? "Svaki dan" : "Određeni dani";
}

// Both dialogs: 160 x 270, fixed, close box (which discards), placed at the main window's
// position plus 250 right and 150 down.
kit::WindowDef DayDialog(const std::string& title) {
  kit::WindowDef w = kit::MakeDialog(kDialog, title, 160, 270);
  kit::Point main = kit::WindowPos("Win1");
  w.x = main.x + 250;
  w.y = main.y + 150;
  return w;
}

kit::ControlDef DayBox(int digit, const char* caption, int row, const std::string& stored) {
  kit::ControlDef c =
      kit::MakeControl(kit::ControlKind::CheckBox, "chkDani" + std::to_string(digit), caption, 10, row);
  c.checked = stored.empty() || stored.find(char('0' + digit)) != std::string::npos;
  return c;
}

kit::ControlDef SaveButton(int row, kit::Action action) {
  kit::ControlDef c = kit::MakeControl(kit::ControlKind::Button, "btnspremi", "Spremi", 30, row);
  c.onClick = std::move(action);
  return c;
}

// chkSvi and chkNista act as buttons: their change action sets every row and then puts
// the box back to its resting state. That set-back is a change of its own and runs the
// action again; the guard keeps that nested run from repeating the row update.
kit::ControlDef AllOrNoneBox(const char* name, int x, bool rest) {
  kit::ControlDef c = kit::MakeControl(kit::ControlKind::CheckBox, name, "", x, 160, 15);
  c.checked = rest;
  c.onChange = [name = std::string(name), rest] {
    static bool busy = false;
    if (busy) return;
    busy = true;
    DANISVENISTA(rest);
    kit::SetChecked(kDialog, name, rest);
    busy = false;
  };
  return c;
}

// Grid row r stands for day digit r + 1 (Monday "2" .. Saturday "7"); row 7 for Sunday "1".
int RowOfDigit(char digit) { return digit == '1' ? 7 : digit - '1'; }

}  // namespace

void BIRAJDANE() {
  std::string stored = settings::ReadIniKey("DaniSnimi");
  kit::WindowDef w = DayDialog("Dani snimanja");
  w.controls = {
      DayBox(2, "Ponedjeljak", 12, stored), DayBox(3, "Utorak", 37, stored),
      DayBox(4, "Srijeda", 62, stored),     DayBox(5, "Četvrtak", 87, stored),
      DayBox(6, "Petak", 112, stored),      DayBox(7, "Subota", 137, stored),
      DayBox(1, "Nedjelja", 162, stored),   SaveButton(202, SPREMIDANE),
  };
  if (!kit::DefineWindow(w)) return;
  kit::Activate(kDialog);
}

void SPREMIDANE() {
  std::string days;
  for (int d = 1; d <= 7; ++d)
    if (kit::GetChecked(kDialog, "chkDani" + std::to_string(d))) days += char('0' + d);
  settings::WriteIniKey("DaniSnimi", days);
  kit::SetCaption("Win1", "btnDani", SavedCaption(days));
  kit::Release(kDialog);
}

void BIRAJPOKRENIDANE() {
  std::string stored = settings::ReadIniKey("DaniPokreni");
  if (stored.empty()) stored = kAllDays;

  kit::WindowDef w = DayDialog("Dani backupa");
  kit::ControlDef grid = kit::MakeControl(kit::ControlKind::Grid, "grid_dani", "", 10, 10, 135, 150);
  grid.headers = {"Vrsta"};
  grid.columnWidths = {130};
  grid.rowCheckBoxes = true;
  grid.multiSelect = true;
  w.controls = {grid, AllOrNoneBox("chkSvi", 110, true), AllOrNoneBox("chkNista", 130, false),
                SaveButton(190, SPREMIPOKRENIDANE)};
  if (!kit::DefineWindow(w)) return;

  for (const char* day :
       {"Ponedjeljak", "Utorak", "Srijeda", "Četvrtak", "Petak", "Subota", "Nedjelja"})
    kit::AddRow(kDialog, "grid_dani", {day});
  for (char digit : stored)
    if (digit >= '1' && digit <= '7') kit::SetRowChecked(kDialog, "grid_dani", RowOfDigit(digit), true);
  kit::Activate(kDialog);
}

void DANISVENISTA(bool flag) {
  for (int r = 1; r <= 7; ++r) kit::SetRowChecked(kDialog, "grid_dani", r, flag);
}

void SPREMIPOKRENIDANE() {
  std::string days = kit::GetRowChecked(kDialog, "grid_dani", 7) ? "1" : "";
  for (int r = 1; r <= 6; ++r)
    if (kit::GetRowChecked(kDialog, "grid_dani", r)) days += char('1' + r);
  settings::WriteIniKey("DaniPokreni", days);
  kit::SetCaption("Win1", "btnPokreniDani", SavedCaption(days));
  kit::Release(kDialog);
}

}  // namespace app
