// The test mail as the Mail page's button calls it: its values come from the controls of Win1.
#include "kit/window.h"
#include "mail/mail.h"

namespace mail {

namespace {

DayReport DayReportOfWin1() {
  return {kit::GetText("Win1", "T_gdje"), kit::GetText("Win1", "Textnaziv")};
}

MailPage MailPageOfWin1() {
  auto text = [](const char* control) { return kit::GetText("Win1", control); };
  return {text("txtMailServer"), text("txtMailPort"), text("txtMailUser"), text("txtMailPass"),
          text("Txtm2"),         text("Txtm3"),       text("Txtm4"),       text("Txtm5")};
}

}  // namespace

void TESTMAIL() { TESTMAIL(MailPageOfWin1(), DayReportOfWin1()); }

}  // namespace mail
