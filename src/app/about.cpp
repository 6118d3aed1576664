// The About window: version, maker, web and mail address, the Update button and OK.
#include <windows.h>

#include "app/app.h"
#include "kit/window.h"
#include "settings/record.h"
#include "update/update.h"

namespace app {

namespace {

constexpr const char* kWindow = "winabout";
// One line of the label's 280 pixels (about 225 in the kit's font): a second line would
// lie under the web address.
constexpr const char* kMakerLine = "Izrada: Primjer Softver, example.com";
constexpr const char* kWebText = "www.example.com";
constexpr const char* kWebAddress = "https://www.example.com/";
constexpr const char* kMail = "podrska@example.com";

kit::ControlDef Label(const char* name, int x, int y, const std::string& caption) {
  return kit::MakeControl(kit::ControlKind::Label, name, caption, x, y);
}

}  // namespace

void ABOUT() {
  kit::WindowDef w = kit::MakeDialog(kWindow, "O programu...", 360, 240);

  kit::ControlDef version = Label("lab1", 100, 32, "Backup podataka V" + settings::State().cVersion);
  // Wide enough for the bold line in the kit's font, which 140 pixels are not: the label
  // would wrap onto the maker's line.
  version.width = 200;
  version.font.bold = true;

  kit::ControlDef maker = Label("lab2", 100, 52, kMakerLine);
  maker.width = 280;

  kit::ControlDef web = Label("lab3", 100, 72, kWebText);
  web.hyperlink = true;
  web.address = kWebAddress;
  web.fontColor = RGB(0, 0, 255);
  web.font.underline = true;

  kit::ControlDef mail = Label("lab4", 100, 112, std::string("e-mail: ") + kMail);

  kit::ControlDef update = kit::MakeControl(kit::ControlKind::Button, "but2", "Update", 15, 30, 60, 80);
  update.icon = "slika2";
  update.ownerDrawn = true;
  update.onClick = [] {
    ::update::BindApp({ZAUSTAVI, POKRENI});
    ::update::UPDATE();
  };

  kit::ControlDef ok = kit::MakeControl(kit::ControlKind::Button, "but1", "OK", 240, 160, 100, 30);
  ok.onClick = [] { kit::Release(kWindow); };

  kit::ControlDef line;
  line.kind = kit::ControlKind::Line;
  line.name = "line1";
  line.x = 10;
  line.y = 140;
  line.width = 330;
  line.height = 1;
  line.fontColor = RGB(0, 0, 0);

  w.controls = {version, maker, web, mail, update, ok, line};
  if (!kit::DefineWindow(w)) return;
  kit::Center(kWindow);
  kit::Activate(kWindow);
}

}  // namespace app
