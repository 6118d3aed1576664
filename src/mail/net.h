// TCP over Winsock for the mail client, the probe and the HTTP client: one RAII socket with
// a connect time-out and deadlines on every send and reply. A caller that bounds a whole
// exchange passes one deadline to every step of it.
#pragma once
#include <string>

#include "mail/mail.h"

namespace mail {

// A moment by which a wait must end, on GetTickCount64's scale (real time: a server keeps no
// test clock). 0 stands for "the step's own time-out from now".
using Deadline = unsigned long long;
Deadline DeadlineIn(unsigned long long ms);
// True once the deadline has come.
bool Passed(Deadline deadline);

// How a wait for a line ended.
enum class LineEnd { Line, Closed, TimedOut, TooLong };

class Socket {
 public:
  Socket() = default;
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Resolves the host to its IPv4 addresses and connects to the first that answers within
  // the connect time-out (and before `deadline`). False when no connection could be opened.
  bool Connect(const std::string& host, int port, Deadline deadline = 0);
  bool IsOpen() const;
  // False when the system could not close the socket (closesocket failed); the socket is
  // given up either way.
  bool Close();

  // Sends every byte within the reply time-out (or by `deadline`); false when the
  // connection failed or the time ran out.
  bool SendAll(const std::string& bytes, Deadline deadline = 0);
  // Receives what has arrived (at most `limit` bytes), waiting up to the reply time-out (or
  // until `deadline`). Empty when the server closed the connection, the wait ran out or the
  // connection failed; `closed` tells an orderly close by the server apart.
  std::string Receive(size_t limit, bool* closed = nullptr, Deadline deadline = 0);
  // Receives one line ending in LF (returned without CR LF) by `deadline`; a line longer
  // than `maxLine` bytes is not waited for to its end.
  LineEnd ReceiveLine(std::string& line, Deadline deadline, size_t maxLine);

 private:
  unsigned long long sock_ = ~0ull;  // INVALID_SOCKET without <winsock2.h> here
  std::string pending_;              // bytes after the last line handed out
};

// Host name of this computer for the SMTP greeting ("localhost" when it has none).
std::string LocalHostName();

}  // namespace mail
