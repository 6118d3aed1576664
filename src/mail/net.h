// TCP over Winsock for the mail client, the probe and the HTTP client: one RAII socket with
// a connect time-out and deadlines on every send and reply.
#pragma once
#include <string>

#include "mail/mail.h"

namespace mail {

class Socket {
 public:
  Socket() = default;
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Resolves the host to its IPv4 addresses and connects to the first that answers within
  // the connect time-out. False when no connection could be opened.
  bool Connect(const std::string& host, int port);
  bool IsOpen() const;
  // False when the system could not close the socket (closesocket failed); the socket is
  // given up either way.
  bool Close();

  // Sends every byte within the reply time-out; false when the connection failed.
  bool SendAll(const std::string& bytes);
  // Receives what has arrived (at most `limit` bytes), waiting up to the reply time-out.
  // Empty when the server closed the connection, the wait ran out or the connection
  // failed; `closed` tells an orderly close by the server apart.
  std::string Receive(size_t limit, bool* closed = nullptr);
  // Receives one line ending in LF (returned without CR LF) within the reply time-out.
  // False when the connection ended or the time ran out before a whole line arrived.
  bool ReceiveLine(std::string& line);

 private:
  unsigned long long sock_ = ~0ull;  // INVALID_SOCKET without <winsock2.h> here
  std::string pending_;              // bytes after the last line handed out
};

// Host name of this computer for the SMTP greeting ("localhost" when it has none).
std::string LocalHostName();

}  // namespace mail
