// The burn log viewer winlog: Snimanje.log in an edit box, never saved.
#include <windows.h>

#include <fstream>
#include <sstream>

#include "kit/dialogs.h"
#include "kit/text.h"
#include "kit/window.h"
#include "media/media.h"
#include "settings/record.h"

namespace media {

// Reads the log in binary mode so its CR LF line ends reach the edit box unchanged, then shows the
// whole text in a modal window. A missing log gives a message and no window.
void POKAZILOG() {
  const std::string path = settings::ProgramFolder() + "\\Snimanje.log";
  std::ifstream file(kit::Wide(path).c_str(), std::ios::binary);
  if (!file) {
    kit::MsgBox("Log nije pronađen!");
    return;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // The file has already been read, so a second call while the viewer is open only reads and
  // returns.
  if (kit::IsDefined("winlog")) return;  // one viewer at a time

  kit::WindowDef def;
  def.name = "winlog";
  def.title = "Pregled loga snimanja na CD/DVD";
  def.kind = kit::WindowKind::Modal;
  // The viewer opens at Win1's left edge, 80 pixels below Win1's top.
  kit::Point at = kit::WindowPos("Win1");
  def.x = at.x;
  def.y = at.y + 80;
  def.width = 540;
  def.height = 340;
  def.sizable = true;
  def.controls.push_back(kit::MakeControl(kit::ControlKind::EditBox, "edit1", text.str(), 20, 10, 500, 280));
  // If the window cannot be defined, nothing is shown and no message is given.
  if (!kit::DefineWindow(def)) return;
  kit::Activate("winlog");
}

}  // namespace media
