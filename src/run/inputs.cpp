// The one adapter between Win1 and the run: its controls and the record, read once.
#include <string>

#include "kit/window.h"
#include "run/stages.h"
#include "settings/record.h"
#include "settings/store.h"

namespace run {

// Reads each control of Win1 once into one RunInputs; text controls give their text, check boxes
// their checked state, and the mode passed in is stored as given.
RunInputs ReadInputs(const std::string& mode) {
  constexpr const char* w = "Win1";
  auto text = [&](const char* c) { return kit::GetText(w, c); };
  auto checked = [&](const char* c) { return kit::GetChecked(w, c); };
  RunInputs in;
  in.mode = mode;
  in.programFolder = settings::ProgramFolder();
  in.targetText = text("T_gdje");
  in.nameText = text("Textnaziv");
  in.detailLog = checked("checklog");
  in.rotate = checked("check1");
  in.rotateDays = text("Txtbrisi");
  in.discWriting = checked("check10");
  in.hour = text("Text11");
  in.minute = text("Text12");
  // Rows are taken from 1 up to the item count inclusive, column 1 of each; an empty grid leaves
  // sources empty.
  for (int row = 1, rows = kit::ItemCount(w, "grid2"); row <= rows; ++row)
    in.sources.push_back(kit::GetCell(w, "grid2", row, 1));
  in.excludedExtensions = text("text10");
  in.excludedFolders = text("text20");
  in.yearRule = checked("check2");
  // The year count is the combo's position, not its text.
  in.yearCount = kit::GetPosition(w, "combo1");
  in.postRun = text("Textpokreni");
  in.sendMail = checked("check3");
  in.mailOnlyOnError = checked("check14");
  in.clientNumber = text("Txtm5");
  in.discDevice = text("combo2");
  // The burn and run days come from the ini keys, not from Win1's controls.
  in.burnDays = settings::ReadIniKey("DaniSnimi");
  in.runDays = settings::ReadIniKey("DaniPokreni");
  in.settings = settings::Settings();
  // settingsProblem stays empty unless loading the settings failed; then it names the ini path and
  // its error code.
  if (settings::LoadFailed())
    in.settingsProblem = "Backup nije napravljen jer se postavke ne mogu pročitati iz " + settings::IniPath() +
                         " (DOS ERROR: " + std::to_string(settings::LoadError()) + ")!";
  return in;
}

}  // namespace run
