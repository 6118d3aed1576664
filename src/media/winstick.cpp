// The dialog WinStick: the drives that may carry the backup disk, marked and unmarked here.
#include <windows.h>

#include "kit/dialogs.h"
#include "kit/msgbox.h"
#include "kit/text.h"
#include "kit/window.h"
#include "media/media.h"

namespace media {

namespace {

// The dialog's name, used by every kit call here and in the one-dialog check in OZNACISTICK.
constexpr const char* kWin = "WinStick";
// Back colour of rows whose trimmed Označen cell is "DA"; every other row gets kPlainBack.
constexpr unsigned long kMarkedBack = RGB(100, 255, 100);
constexpr unsigned long kPlainBack = RGB(255, 255, 255);

// Grid rows count from 1; a value of 0 or less means no row is selected.
int SelectedRow() { return kit::GetPosition(kWin, "grid1"); }

// Columns count from 1 in header order, so 2 is Slovo and 4 is Označen; with no row selected the
// result is "".
std::string SelectedCell(int col) {
  int row = SelectedRow();
  return row > 0 ? kit::GetCell(kWin, "grid1", row, col) : std::string();
}

// WM_SETREDRAW with TRUE only allows painting again, so RedrawWindow is needed to repaint the rows
// rebuilt while painting was off.
void Redraw(bool on) {
  HWND grid = static_cast<HWND>(kit::Handle(kWin, "grid1"));
  if (!grid) return;
  SendMessageW(grid, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (on) RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Both a grid double click and btnoznaci run OZNACIDISK, and a selection change runs OZNAKADANE,
// which shows btnoznaci and sets its caption.
kit::WindowDef Definition() {
  using kit::ControlKind;
  using kit::MakeControl;
  kit::WindowDef def = kit::MakeDialog(kWin, "Označi stick za backup", 400, 300);

  kit::ControlDef title =
      MakeControl(ControlKind::Label, "lab1", "Ovdje možete označiti disk na kojem želite backup.",
                  10, 12, 360);
  title.font.bold = true;
  def.controls.push_back(title);

  kit::ControlDef grid = MakeControl(ControlKind::Grid, "grid1", "", 20, 40, 350, 160);
  grid.headers = {"Vrsta", "Slovo", "Naziv", "Označen"};
  grid.columnWidths = {70, 50, 150, 70};
  grid.gridLines = true;
  grid.onChange = OZNAKADANE;
  grid.onDblClick = OZNACIDISK;
  def.controls.push_back(grid);

  kit::ControlDef refresh = MakeControl(ControlKind::Button, "btnrefresh", "", 20, 210, 40, 44);
  refresh.ownerDrawn = true;
  refresh.icon = "slref";
  refresh.onClick = REFRESHSTICK;
  def.controls.push_back(refresh);

  kit::ControlDef mark = MakeControl(ControlKind::Button, "btnoznaci", "Označi disk", 140, 220, 100);
  mark.onClick = OZNACIDISK;
  def.controls.push_back(mark);

  kit::ControlDef close = MakeControl(ControlKind::Button, "btnizlaz", "Izlaz", 290, 220, 80);
  close.onClick = [] { kit::Release(kWin); };
  def.controls.push_back(close);
  return def;
}

}  // namespace

void OZNACISTICK() {
  if (kit::IsDefined(kWin)) return;  // already open: one dialog at a time
  if (!kit::DefineWindow(Definition())) return;
  kit::Center(kWin);
  // btnoznaci stays hidden until OZNAKADANE sees a selected row.
  kit::SetVisible(kWin, "btnoznaci", false);
  REFRESHSTICK();
  kit::Activate(kWin);
}

// The wait row is added while painting is still on and stays on screen while DAJSLOVA runs,
// because painting is off until the new rows are in.
void REFRESHSTICK() {
  kit::DeleteAllItems(kWin, "grid1");
  kit::AddRow(kWin, "grid1", {"", "", "Pričekajte...", ""});
  Redraw(false);
  kit::DeleteAllItems(kWin, "grid1");
  // Counted from 1 so that it matches the row number SetRowColor expects for the row just added.
  int row = 0;
  for (const DriveEntry& e : DAJSLOVA()) {
    kit::AddRow(kWin, "grid1", {e.kind, e.letter, e.label, e.marker});
    ++row;
    kit::SetRowColor(kWin, "grid1", row, 0xFFFFFFFF,
                     kit::Trim(e.marker) == "DA" ? kMarkedBack : kPlainBack);
  }
  Redraw(true);
  // Rebuilding the rows leaves no row selected, so the button is hidden again.
  kit::SetVisible(kWin, "btnoznaci", false);
}

void OZNAKADANE() {
  kit::SetVisible(kWin, "btnoznaci", SelectedRow() > 0);
  kit::SetCaption(kWin, "btnoznaci", SelectedCell(4) == "DA" ? "Makni oznaku" : "Označi disk");
}

void OZNACIDISK() {
  const std::string letter = kit::Trim(SelectedCell(2));
  // A double click beside the rows selects none: there is no drive to work on.
  if (letter.empty()) return;
  // Removing a marker asks first; marking a drive writes its marker at once. Every path, including
  // a "No" answer, ends by reloading the grid.
  if (SelectedCell(4) == "DA") {
    if (kit::MsgYesNo("Želite maknuti oznaku sa diska " + letter + ": ?") && !RemoveMarker(letter)) {
      kit::MsgBox("Ne mogu maknuti oznaku sa diska " + letter + ":\r\nDatoteka " + letter +
                  ":\\KDXBackup.dsk nije obrisana.");
    }
  } else if (!WriteMarker(letter)) {
    kit::MsgStop("Ne mogu označiti disk " + letter + ": za snimanje backupa.", "Stop");
  }
  REFRESHSTICK();
}

}  // namespace media
