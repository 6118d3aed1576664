// The one exchange of the update window with the server: a second "Da" while it runs starts
// nothing, and closing the window ends it.
#include "mail/mail.h"
#include "update/winupd.h"

namespace update::detail {

namespace {

struct Session {
  bool busy = false;
  bool cancelled = false;
  mail::HttpClient* connection = nullptr;
};

Session& Current() {
  static Session session;
  return session;
}

}  // namespace

// A close counts for the exchange under way only; the next one begins afresh.
Exchange::Exchange() : began_(!Current().busy) {
  if (!began_) return;
  Current().busy = true;
  Current().cancelled = false;
}
Exchange::~Exchange() {
  if (!began_) return;
  Current().busy = false;
  Current().cancelled = false;
}

void WindowClosed() {
  Session& s = Current();
  if (!s.busy) return;  // closed between two exchanges: nothing to cancel
  s.cancelled = true;
  // The wait on the reply lets window events run, this one among them: a closed
  // connection ends that wait at once.
  if (s.connection) s.connection->Close();
}

bool Cancelled() { return Current().cancelled; }

Watched::Watched(mail::HttpClient& client) { Current().connection = &client; }
Watched::~Watched() { Current().connection = nullptr; }

}  // namespace update::detail
