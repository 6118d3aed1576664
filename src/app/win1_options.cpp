// Page 2 of Win1, "&2: Opcije": schedule, rotation, exclusions, post-run program, modes.
//
#include <utility>

#include "app/win1_parts.h"
#include "media/media.h"

namespace app::win1 {

namespace {

using kit::ControlKind;

// Every control of this file goes to page 2 of Tab_1 through OnPage.
void Add(std::vector<kit::ControlDef>& controls, kit::ControlDef def) {
  controls.push_back(OnPage(2, std::move(def)));
}

// Each check box here pairs with its own handler (AUTOBACKUP, STARIBACKUP and so on). The handler
// runs first, then the Save buttons come on.
kit::ControlDef Check(const std::string& name, const std::string& caption, int x, int y, int width,
                      int height, void (*handler)()) {
  kit::ControlDef def = MakeControl(ControlKind::CheckBox, name, caption, x, y, width, height);
  def.onChange = ThenEdited(handler);
  return def;
}

// The caption is the box's starting text, so Txtbrisi starts with "0" and the others start empty.
kit::ControlDef Text(const std::string& name, const std::string& caption, int x, int y, int width,
                     int height, const std::string& tooltip = "") {
  kit::ControlDef def = MakeControl(ControlKind::TextBox, name, caption, x, y, width, height);
  def.tooltip = tooltip;
  def.onChange = Edited();
  return def;
}

// Hour and minute of the automatic backup: two characters, checked when the focus leaves.
kit::ControlDef TimeBox(const std::string& name, int x, const std::string& tooltip) {
  // Both boxes sit at row 32, 30 wide and 20 high, so only the x position tells Text11 from
  // Text12.
  kit::ControlDef def = Text(name, "", x, 32, 30, 20, tooltip);
  def.maxLength = 2;
  // TASKER joins the trimmed Text11 and Text12 with ":" and compares the result with the clock's
  // "%02d:%02d". At 04:30 the boxes must therefore hold "04" and "30" for the run to start.
  def.onLostFocus = [] { SATIOK(); };
  return def;
}

}  // namespace

// runDaysCaption comes from the DaniPokreni key: "Svaki dan" when the key is empty or "1234567",
// otherwise "Određeni dani".
void AddOptionsPage(std::vector<kit::ControlDef>& controls, const std::string& runDaysCaption) {
  Add(controls, Check("check4", "Automatski backup u ", 20, 30, 135, 28, AUTOBACKUP));
  Add(controls, TimeBox("Text11", 164, "U koliko sati je backup"));
  Add(controls, MakeControl(ControlKind::Label, "labopis12", ":", 199, 32, 5, 24));
  Add(controls, TimeBox("Text12", 204, "U koliko minuta je backup"));

  kit::ControlDef days = MakeControl(ControlKind::Button, "btnPokreniDani", runDaysCaption, 270, 32, 130, 20);
  // The days button only runs BIRAJPOKRENIDANE and does not mark an edit itself.
  days.onClick = [] { BIRAJPOKRENIDANE(); };
  Add(controls, std::move(days));

  Add(controls, Check("check1", "Obriši backupe starije od ", 20, 60, 160, 28, STARIBACKUP));
  Add(controls, Text("Txtbrisi", "0", 184, 62, 40, 20));
  Add(controls, MakeControl(ControlKind::Label, "landana", "dana", 230, 64, 40, 24));
  Add(controls, Check("check2", "Backup samo prethodne", 20, 90, 154, 28, BACKUPPRETHODNE));

  kit::ControlDef years = MakeControl(ControlKind::ComboBox, "combo1", "", 180, 90, 120);
  // The combo has ten entries, and a change marks an edit through Edited().
  years.items = {"godine",   "2 godine", "3 godine", "4 godine", "5 godina",
                 "6 godina", "7 godina", "8 godina", "9 godina", "10 godina"};
  years.listHeight = 100;
  years.onChange = Edited();
  Add(controls, std::move(years));

  Add(controls, MakeControl(ControlKind::Label, "lab10", "Ekstenzije koje se NE spremaju", 20, 122, 180, 24));
  Add(controls, Text("text10", "", 200, 120, 200, 20, "Npr: fax,tif,gif,pdf,grp,txt,dcx,jpg"));
  Add(controls, MakeControl(ControlKind::Label, "lab20", "Direktoriji koji se NE spremaju", 20, 152, 180, 24));
  Add(controls, Text("text20", "", 200, 150, 200, 20, "Npr: temp"));
  Add(controls, MakeControl(ControlKind::Label, "labopis13", "Nakon backupa pokreni:", 20, 182, 140, 24));

  // Only its button marks an edit: typing the program's path changes nothing by itself.
  kit::ControlDef program = MakeControl(ControlKind::TextBox, "Textpokreni", "", 160, 180, 240, 20);
  program.buttonBitmap = "find";
  // DAJFAJL runs before the edit is marked, so the Save buttons come on only after the picker has
  // been used.
  program.onButton = ThenEdited(DAJFAJL);
  Add(controls, std::move(program));

  Add(controls, Check("check5", "Kopiranje umjesto pakiranja", 20, 210, 200, 20, KOPIRANJE));
  // check55 is the box for packing with a password, and its change runs PAKIRAJSIFRA.
  Add(controls, Check("check55", "pakiranje sa šifrom", 220, 210, 140, 20, PAKIRAJSIFRA));
  Add(controls, Check("check6", "Isključi računalo nakon backupa", 20, 240, 200, 20, GASENJE));

  kit::ControlDef okLog =
      Check("checkZapisok", "bez zapisa ispravnih datoteka", 220, 240, 180, 28, ZAPISOK);
  okLog.tooltip = "Kod zapisa loga na mail može se isključiti zapis pakiranih datoteka";
  Add(controls, std::move(okLog));

  Add(controls, Check("check7", "Traži lokaciju za backup", 20, 270, 200, 20, MEMSTICK));
  kit::ControlDef mark = MakeControl(ControlKind::Button, "btnstick", "Označi disk", 220, 270, 100, 20);
  // DefineWin1 hides btnstick right after the window is defined; a click would call
  // media::OZNACISTICK.
  mark.onClick = media::OZNACISTICK;
  Add(controls, std::move(mark));

  kit::ControlDef save = MakeControl(ControlKind::Button, "butspremi2", "Spremi", 330, 270, 60, 20);
  // Spremi starts disabled like its twins on pages 1 and 3, and a click saves and reads back every
  // setting at once.
  save.enabled = false;
  save.onClick = [] { GETPARAM(true); };
  Add(controls, std::move(save));
}

}  // namespace app::win1
