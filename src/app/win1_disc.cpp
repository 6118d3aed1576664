// Page 4 of Win1, "&4: CD/DVD": the burning device panel; what its labels show and what its
// buttons do belongs to the CD/DVD page of the media subsystem.
#include <utility>

#include "app/win1_parts.h"
#include "media/media.h"

namespace app::win1 {

namespace {

using kit::ControlKind;

// Every control of this file passes through here, so each one lands on page 4 of Tab_1 and is
// placed relative to the tab control.
void Add(std::vector<kit::ControlDef>& controls, kit::ControlDef def) {
  controls.push_back(OnPage(4, std::move(def)));
}

// Labels on this page are 20 high unless a call asks otherwise, as labcd1 does with 24.
void Label(std::vector<kit::ControlDef>& controls, const std::string& name,
           const std::string& caption, int x, int y, int width, int height = 20) {
  Add(controls, MakeControl(ControlKind::Label, name, caption, x, y, width, height));
}

}  // namespace

// burnDaysCaption comes from the DaniSnimi key through DayButtonCaption: an empty value or
// "1234567" gives "Svaki dan", any other value gives "Određeni dani".
void AddDiscPage(std::vector<kit::ControlDef>& controls, const std::string& burnDaysCaption) {
  kit::ControlDef writing =
      MakeControl(ControlKind::CheckBox, "check10", "Snimanje na CD/DVD ", 20, 30, 140, 28);
  // Toggling this box calls media::SNIMIDANE(false) and nothing else, so unlike the setting boxes
  // of pages 1 to 3 it does not call POKAZISPREMI2(true) and the Save buttons stay as they are.
  writing.onChange = [] { media::SNIMIDANE(false); };
  Add(controls, std::move(writing));

  kit::ControlDef days = MakeControl(ControlKind::Button, "btnDani", burnDaysCaption, 240, 32, 150, 20);
  days.onClick = [] { BIRAJDANE(); };
  Add(controls, std::move(days));

  Label(controls, "labcd1", "Uređaj:", 30, 62, 50, 24);
  // No height is passed here, so the combo takes MakeControl's default; choosing another device
  // runs the same POKAZICDR as the refresh button below.
  kit::ControlDef device = MakeControl(ControlKind::ComboBox, "combo2", "", 80, 60, 310);
  device.listHeight = 100;
  device.onChange = media::POKAZICDR;
  Add(controls, std::move(device));

  kit::ControlDef status = MakeControl(ControlKind::Label, "labcd2", "Status:", 30, 90, 50, 20);
  status.font.bold = true;
  Add(controls, std::move(status));
  // Each "-" label is the value cell to the right of the caption before it (labcd3 after
  // "Status:", labcd5 after "MCDB:"), and it shows "-" until that value is written.
  Label(controls, "labcd3", "-", 80, 90, 100);
  Label(controls, "labcd4", "MCDB:", 210, 90, 50);
  Label(controls, "labcd5", "-", 260, 90, 120, 18);

  Add(controls, MakeControl(ControlKind::Frame, "FRAME2", "Opis uređaja", 20, 120, 370, 70));
  Label(controls, "labcd6", "Uređaj je snimač:", 30, 140, 110);
  Label(controls, "labcd7", "-", 140, 140, 50);
  Label(controls, "labcd10", "Brzina pisanja:", 230, 140, 110);
  Label(controls, "labcd11", "-", 320, 140, 50);

  // This is a check box even though its name starts with labcd. It starts checked, and any change
  // saves and reads back every setting at once through GETPARAM(true) instead of waiting for a
  // Save button.
  kit::ControlDef tray =
      MakeControl(ControlKind::CheckBox, "labcd8", "otvori ladicu nakon snimanja", 30, 158, 190, 20);
  tray.checked = true;
  tray.onChange = [] { GETPARAM(true); };
  Add(controls, std::move(tray));
  Label(controls, "labcd12", "Brzina čitanja:", 230, 160, 90);
  Label(controls, "labcd13", "-", 320, 160, 50);

  Add(controls, MakeControl(ControlKind::Frame, "FRAME3", "Opis medija", 20, 190, 180, 90));
  Label(controls, "labcd14", "Medij spreman:", 30, 210, 110);
  Label(controls, "labcd15", "-", 140, 210, 50);
  Label(controls, "labcd18", "Vrsta medija:", 30, 230, 110);
  Label(controls, "labcd19", "-", 140, 230, 50);
  Label(controls, "labcd16", "Brzina pisanja:", 30, 250, 110);
  Label(controls, "labcd17", "-", 140, 250, 50);

  // The button has no caption and draws the slref icon itself.
  kit::ControlDef refresh = MakeControl(ControlKind::Button, "butref", "", 320, 200, 60, 60);
  refresh.ownerDrawn = true;
  refresh.icon = "slref";
  refresh.onClick = media::POKAZICDR;
  Add(controls, std::move(refresh));
  kit::ControlDef log = MakeControl(ControlKind::Button, "butlog", "Log", 320, 260, 60, 20);
  log.onClick = media::POKAZILOG;
  Add(controls, std::move(log));

  Add(controls, MakeControl(ControlKind::Frame, "FRAME4", "Ladica", 210, 190, 100, 90));
  // The two tray buttons call the media functions directly; neither one touches a setting.
  kit::ControlDef open = MakeControl(ControlKind::Button, "butotv", "Otvori", 220, 210, 80, 30);
  open.onClick = media::OTVORILADICU;
  Add(controls, std::move(open));
  kit::ControlDef close = MakeControl(ControlKind::Button, "butzat", "Zatvori", 220, 240, 80, 30);
  close.onClick = media::ZATVORILADICU;
  Add(controls, std::move(close));
}

}  // namespace app::win1
