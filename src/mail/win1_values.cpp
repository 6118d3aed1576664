// The routines as the program calls them: their values come from the controls of Win1.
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

bool ISINTERNET() { return ISINTERNET(DayReportOfWin1()); }

bool SALJIMAIL(const std::string& attachment, bool flag, const std::string& text, int status,
               const std::string& extraHtml) {
  return SALJIMAIL(DayReportOfWin1(), attachment, flag, text, status, extraHtml);
}

void TESTMAIL() { TESTMAIL(MailPageOfWin1(), DayReportOfWin1()); }

bool DOWNLOAD(bool showError, int result) {
  return DOWNLOAD(DayReportOfWin1(), showError, result);
}

}  // namespace mail
