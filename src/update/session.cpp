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

Exchange::Exchange() : began_(!Current().busy) { Current().busy = true; }
Exchange::~Exchange() {
  if (began_) Current().busy = false;
}

void WindowOpened() { Current().cancelled = false; }

void WindowClosed() {
  Session& s = Current();
  s.cancelled = true;
  // The wait on the reply lets window events run, this one among them: a closed
  // connection ends that wait at once.
  if (s.connection) s.connection->Close();
}

bool Cancelled() { return Current().cancelled; }

Watched::Watched(mail::HttpClient& client) { Current().connection = &client; }
Watched::~Watched() { Current().connection = nullptr; }

}  // namespace update::detail
