// Page 1 of Win1, "&1: Datoteke": the source folders, the target folder and the name pattern.
#include <utility>

#include "app/win1_parts.h"

namespace app::win1 {

namespace {

using kit::ControlKind;

// Every control of this file goes to page 1 of Tab_1 through OnPage.
void Add(std::vector<kit::ControlDef>& controls, kit::ControlDef def) {
  controls.push_back(OnPage(1, std::move(def)));
}

}  // namespace

void AddFilesPage(std::vector<kit::ControlDef>& controls) {
  kit::ControlDef grid = MakeControl(ControlKind::Grid, "grid2", "", 20, 30, 350, 160);
  grid.headers = {"Direktorij za backup"};
  grid.columnWidths = {700};
  grid.gridLines = false;
  grid.multiSelect = false;
  grid.tooltip = "Direktoriji za backup";
  // A double-click only runs SHOWDIR and changes no setting, so it does not mark an edit.
  grid.onDblClick = [] { SHOWDIR(); };
  Add(controls, std::move(grid));

  kit::ControlDef add = MakeControl(ControlKind::Button, "Bt_trazidir1", "+", 380, 90, 25, 25);
  add.tooltip = "Dodaj direktorij";
  // The folder list is changed by DODAJDIR or IZBACIDIR first, then the Save buttons come on; the
  // list is kept once a Save button or a page change runs GETPARAM(true).
  add.onClick = ThenEdited(DODAJDIR);
  Add(controls, std::move(add));

  kit::ControlDef remove = MakeControl(ControlKind::Button, "Bt_izbacidir1", "-", 380, 120, 25, 25);
  remove.tooltip = "Izbaci direktorij";
  remove.onClick = ThenEdited(IZBACIDIR);
  Add(controls, std::move(remove));

  kit::ControlDef where = MakeControl(ControlKind::Label, "L_gdje", "Odredište:", 20, 212, 90, 24);
  where.clickable = true;
  where.onClick = [] { OTVORIODREDISTE(); };
  Add(controls, std::move(where));

  kit::ControlDef target = MakeControl(ControlKind::TextBox, "T_gdje", "", 110, 210, 260, 20);
  target.buttonBitmap = "find";
  // The find button runs ENDPATH and then marks the edit, and typing in the box marks it too
  // through onChange.
  target.onButton = ThenEdited(ENDPATH);
  target.onChange = Edited();
  Add(controls, std::move(target));

  Add(controls, MakeControl(ControlKind::Label, "labnaziv", "Naziv datoteke:", 20, 242, 90, 24));

  kit::ControlDef name = MakeControl(ControlKind::TextBox, "Textnaziv", "", 110, 240, 200, 20);
  // Leaving the name box saves at once, so a typed pattern is stored even if Spremi is never
  // clicked.
  name.onLostFocus = [] { GETPARAM(true); };
  name.onChange = Edited();
  Add(controls, std::move(name));

  kit::ControlDef save = MakeControl(ControlKind::Button, "butspremi1", "Spremi", 330, 270, 60, 20);
  // Spremi starts disabled and comes on only through POKAZISPREMI2(true), which every edit handler
  // on the page calls.
  save.enabled = false;
  save.onClick = [] { GETPARAM(true); };
  Add(controls, std::move(save));
}

}  // namespace app::win1
