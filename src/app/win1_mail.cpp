// Page 3 of Win1, "&3: Mail": the report mail and the client number.
#include <utility>

#include "app/win1_parts.h"
#include "mail/mail.h"

namespace app::win1 {

namespace {

using kit::ControlKind;

// One tooltip text is shared by the server's label and its box, so hovering over either one shows
// the same hint.
constexpr const char* kServerTip =
    "Mail adresa servera: smtp.example.com, mail.example.net, smtp.example.org, "
    "mail.example.com itd.";
constexpr const char* kUserTip = "Username za prijavu na mail server";
// Fixed text: the box's tooltip never shows what was typed into it.
constexpr const char* kPassTip = "Password za prijavu na mail server";

// Every control of this file goes to page 3 of Tab_1 through OnPage.
void Add(std::vector<kit::ControlDef>& controls, kit::ControlDef def) {
  controls.push_back(OnPage(3, std::move(def)));
}

// Labels here are always 24 high, and the tooltip stays empty unless one is passed.
kit::ControlDef Label(const std::string& name, const std::string& caption, int x, int y, int width,
                      const std::string& tooltip = "") {
  kit::ControlDef def = MakeControl(ControlKind::Label, name, caption, x, y, width, 24);
  def.tooltip = tooltip;
  return def;
}

// Every text box built through this helper marks an edit on each change, so typing in any mail
// field turns on the Save buttons.
kit::ControlDef Text(const std::string& name, int x, int y, int width, int height,
                     const std::string& tooltip = "") {
  kit::ControlDef def = MakeControl(ControlKind::TextBox, name, "", x, y, width, height);
  def.tooltip = tooltip;
  def.onChange = Edited();
  return def;
}

}  // namespace

void AddMailPage(std::vector<kit::ControlDef>& controls) {
  kit::ControlDef send = MakeControl(ControlKind::CheckBox, "check3", "Pošalji log na mail", 20, 30, 120, 28);
  send.tooltip = "Nakon backupa pošalji log na mail.";
  // LOGMAIL runs before the edit is marked, whichever way the box was switched.
  send.onChange = ThenEdited(LOGMAIL);
  Add(controls, std::move(send));

  Add(controls, MakeControl(ControlKind::Frame, "FRAME1", "Parametri za slanje maila", 20, 60, 370, 180));
  Add(controls, Label("labm1", "Mail server:", 30, 92, 84, kServerTip));
  Add(controls, Text("txtMailServer", 114, 90, 160, 24, kServerTip));
  Add(controls, Label("labm1a", "Port:", 290, 92, 50, "Port mail servera (def:25)"));
  Add(controls, Text("txtMailPort", 325, 90, 50, 24));
  Add(controls, Label("labm1b", "User:", 30, 117, 50, kUserTip));
  Add(controls, Text("txtMailUser", 114, 115, 100, 24, kUserTip));
  Add(controls, Label("labm1c", "Pass:", 220, 117, 40, kPassTip));
  kit::ControlDef pass = Text("txtMailPass", 260, 115, 115, 24, kPassTip);
  // The typed characters are masked, and the tooltip stays the fixed kPassTip, so neither one
  // shows the password.
  pass.password = true;
  Add(controls, std::move(pass));
  Add(controls, Label("labm2", "Poruka je od:", 30, 147, 84,
                      "Mail adresa koja će biti prikazana kad pošiljatelj (npr. backup@example.com)"));
  Add(controls, Text("Txtm2", 114, 145, 260, 24));
  Add(controls, Label("labm3", "Pošalji log na:", 30, 177, 82,
                      "Mail adresa na koju se šalje log (npr. admin@example.com)"));
  Add(controls, Text("Txtm3", 114, 175, 260, 24));
  Add(controls, Label("labm4", "Naslov poruke:", 30, 207, 82,
                      "Naslov (subject) poruke (DD-dan MM-mjesec GGGG-godina). Pod FIRMA upiši "
                      "firmu gdje se radi backup"));
  Add(controls, Text("Txtm4", 114, 205, 260, 24));

  kit::ControlDef onError = MakeControl(ControlKind::CheckBox, "check14",
                                    "mail pošalji samo u slučaju greške", 30, 240, 210, 28);
  // This box has no handler of its own; switching it only marks an edit.
  onError.onChange = Edited();
  Add(controls, std::move(onError));

  kit::ControlDef testMail = MakeControl(ControlKind::Button, "butm1", "Test mail", 270, 240, 100, 20);
  // Test mail calls mail::TESTMAIL and changes no setting, so it does not mark an edit.
  testMail.onClick = [] { mail::TESTMAIL(); };
  Add(controls, std::move(testMail));
  Add(controls, Label("labm5", "Broj klijenta upisan u trelvanki:", 30, 272, 175));
  kit::ControlDef client = Text("Txtm5", 204, 270, 60, 20);
  // The client number box takes at most five characters.
  client.maxLength = 5;
  Add(controls, std::move(client));

  // Spremi sits at 330,270 on pages 1 to 3 and starts disabled until an edit turns it on.
  kit::ControlDef save = MakeControl(ControlKind::Button, "butspremi3", "Spremi", 330, 270, 60, 20);
  save.enabled = false;
  save.onClick = [] { GETPARAM(true); };
  Add(controls, std::move(save));
}

}  // namespace app::win1
