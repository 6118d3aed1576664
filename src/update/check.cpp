// CHECKUPDATE: the server's version file and the offer.
#include <windows.h>

#include "kit/files.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "settings/settings.h"
#include "update/update.h"
#include "update/winupd.h"

namespace update {

ServerVersion ParseVersionFile(const std::string& text) {
  size_t end1 = text.find('\n');
  std::string line1 = text.substr(0, end1);
  std::string line2;
  // When there is no second newline, the length passed to substr wraps past the end, so line two
  // runs to the end of the text.
  if (end1 != std::string::npos) line2 = text.substr(end1 + 1, text.find('\n', end1 + 1) - end1 - 1);
  // Blanks, tabs and a CR left by a line end.
  ServerVersion out{kit::Trim(line1, " \t\r\n"), kit::Trim(line2, " \t\r\n")};
  // An empty size, or one longer than 12 characters, becomes "0", which OffersUpdate refuses.
  if (out.size.empty() || out.size.size() > 12) out.size = "0";
  return out;
}

bool OffersUpdate(const ServerVersion& server, const std::string& ownVersion) {
  // Another version, older ones too: the server's is the one to run.
  return server.version != ownVersion && server.version.size() < 5 && server.size != "0";
}

void CHECKUPDATE() {
  detail::Exchange exchange;
  if (!exchange.Began()) return;
  detail::SchedulerOff();
  const std::string file = detail::InFolder(kVersionFile);
  // The old file is removed first, so a failed download cannot be read as the previous reply.
  DeleteFileW(kit::Wide(file).c_str());
  mail::Endpoint host = mail::UpdateHost();
  GETFILEFROMINET(host.host, host.port, kVersionPath, file);
  std::string text;
  if (!detail::Cancelled() && kit::ReadWholeFile(kit::Wide(file), text)) {
    settings::ProgramState& state = settings::State();
    ServerVersion server = ParseVersionFile(text);
    // STARTUPDATE checks the downloaded file against this announced size.
    state.cServerSize = server.size;
    if (OffersUpdate(server, state.cVersion)) {
      detail::Status("Želite instalirati novu verziju?");
      detail::Detail("Verzija na serveru je " + server.version);
      detail::ShowOffer(true);
    } else {
      detail::Detail("     Koristite zadnju verziju ...");
      detail::Status("");
      detail::ShowOffer(false);
    }
  }
  // Runs even when the reply was cancelled or unreadable. The early return before SchedulerOff
  // leaves the scheduler untouched.
  detail::SchedulerOn();
}

}  // namespace update
