// The program-wide error handling: a failure that ended an action is written to backup.log
// with what failed and shown as a "Program Error" box, which closes itself in the modes
// nobody watches. The program goes on; the routine that failed left its own state right
// (the scheduler tick re-arms the scheduler whatever its run did).
#include "app/app.h"
#include "kit/hooks.h"
#include "kit/dialogs.h"
#include "reporting/reporting.h"
#include "settings/settings.h"

namespace app {

namespace {
constexpr const char* kTitle = "Program Error";
constexpr double kUnattendedSeconds = 30;
}  // namespace

void PROGRAMERROR(const std::string& where, const std::string& what) {
  reporting::LOGFILE(settings::ProgramFolder() + "\\backup.log",
                     {kTitle, where, what.empty() ? "?" : what});
  std::string text = "Greška u programu (" + where + "):\r\n" + what;
  if (settings::State().lUnattended) reporting::MSGT(kUnattendedSeconds, text, kTitle, "STOP");
  else kit::MsgStop(text, kTitle);
}

void InstallErrorHandling() { kit::SetErrorHook(PROGRAMERROR); }

}  // namespace app
