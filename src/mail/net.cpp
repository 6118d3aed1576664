#include "net.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>

#include "kit/wait.h"

namespace mail {

namespace {

// Winsock stays started for the life of the process once any socket was needed.
bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

Timeouts& CurrentTimeouts() {
  static Timeouts timeouts;
  return timeouts;
}

// Milliseconds left until a deadline of GetTickCount64 (a time-out, not the program's clock).
unsigned long long Left(unsigned long long deadline) {
  unsigned long long now = GetTickCount64();
  return now >= deadline ? 0 : deadline - now;
}

timeval ToTimeval(unsigned long long ms) {
  timeval tv;
  tv.tv_sec = static_cast<long>(ms / 1000);
  tv.tv_usec = static_cast<long>((ms % 1000) * 1000);
  return tv;
}

// One look at the socket, waiting at most `ms`: 1 readable (or writable), -1 failed, 0 not
// yet.
int Poll(SOCKET s, bool write, unsigned long long ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  fd_set errors;
  FD_ZERO(&errors);
  FD_SET(s, &errors);
  timeval tv = ToTimeval(ms);
  int n = select(0, write ? nullptr : &set, write ? &set : nullptr, &errors, &tv);
  if (n < 0 || (n > 0 && FD_ISSET(s, &errors))) return -1;
  return n > 0 && FD_ISSET(s, &set) ? 1 : 0;
}

// Window events run while the server is waited for, so the window repaints and takes
// clicks; a slice is short enough for that and the select returns as soon as the socket
// is ready. The limit is real time (a server keeps no test clock); a quit ends it.
constexpr unsigned kSliceMs = 30;

// Waits until the socket can be read (or written); false when the time ran out, the
// connection failed or the program is ending.
bool WaitFor(SOCKET s, bool write, unsigned long long ms) {
  int state = Poll(s, write, 0);
  if (state != 0) return state > 0;
  kit::WaitOptions options;
  options.limitMs = static_cast<int64_t>(ms);
  options.sliceMs = kSliceMs;
  options.realTime = true;
  options.sleep = [&](unsigned slice) { state = Poll(s, write, slice); };
  kit::WaitEnd end = kit::WaitUntil([&] { return state != 0; }, options);
  return end == kit::WaitEnd::Done && state > 0;
}

SOCKET ConnectOne(const sockaddr* address, int length, unsigned long long ms) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  bool ok = connect(s, address, length) == 0;
  if (!ok && WSAGetLastError() == WSAEWOULDBLOCK) {
    ok = WaitFor(s, true, ms);
    int error = 0;
    int size = sizeof error;
    if (ok && getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0)
      ok = error == 0;
  }
  if (!ok) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

// The deadline of a step: the caller's, or the step's own time-out from now.
Deadline Or(Deadline deadline, unsigned ms) { return deadline ? deadline : DeadlineIn(ms); }

}  // namespace

Deadline DeadlineIn(unsigned long long ms) { return GetTickCount64() + ms; }
bool Passed(Deadline deadline) { return Left(deadline) == 0; }

void SetTimeouts(const Timeouts& timeouts) { CurrentTimeouts() = timeouts; }
Timeouts GetTimeouts() { return CurrentTimeouts(); }

Socket::~Socket() { Close(); }

bool Socket::IsOpen() const { return sock_ != INVALID_SOCKET; }

bool Socket::Close() {
  bool closed = !IsOpen() || closesocket(static_cast<SOCKET>(sock_)) == 0;
  sock_ = INVALID_SOCKET;
  pending_.clear();
  return closed;
}

bool Socket::Connect(const std::string& host, int port, Deadline until) {
  Close();
  if (!StartWinsock() || host.empty() || port <= 0 || port > 65535) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  Deadline deadline = DeadlineIn(CurrentTimeouts().connectMs);
  if (until) deadline = std::min(deadline, until);
  for (addrinfo* a = found; a && !IsOpen(); a = a->ai_next) {
    unsigned long long left = Left(deadline);
    if (left == 0) break;
    SOCKET s = ConnectOne(a->ai_addr, static_cast<int>(a->ai_addrlen), left);
    if (s != INVALID_SOCKET) sock_ = s;
  }
  freeaddrinfo(found);
  return IsOpen();
}

bool Socket::SendAll(const std::string& bytes, Deadline until) {
  if (!IsOpen()) return false;
  SOCKET s = static_cast<SOCKET>(sock_);
  Deadline deadline = Or(until, CurrentTimeouts().replyMs);
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (!WaitFor(s, true, Left(deadline))) return false;
    int chunk = static_cast<int>(std::min<size_t>(bytes.size() - sent, 1 << 16));
    int n = send(s, bytes.data() + sent, chunk, 0);
    if (n == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string Socket::Receive(size_t limit, bool* closed, Deadline deadline) {
  if (closed) *closed = false;
  if (!pending_.empty()) {
    std::string out = pending_.substr(0, limit);
    pending_.erase(0, out.size());
    return out;
  }
  if (!IsOpen() || limit == 0) return {};
  SOCKET s = static_cast<SOCKET>(sock_);
  if (!WaitFor(s, false, Left(Or(deadline, CurrentTimeouts().replyMs)))) return {};
  std::string buf(std::min<size_t>(limit, 1 << 16), '\0');
  int n = recv(s, buf.data(), static_cast<int>(buf.size()), 0);
  if (n <= 0) {
    if (closed) *closed = n == 0;
    return {};
  }
  buf.resize(static_cast<size_t>(n));
  return buf;
}

LineEnd Socket::ReceiveLine(std::string& line, Deadline deadline, size_t maxLine) {
  for (;;) {
    size_t lf = pending_.find('\n');
    if (lf != std::string::npos && lf <= maxLine + 1) {
      line = pending_.substr(0, lf);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending_.erase(0, lf + 1);
      return LineEnd::Line;
    }
    // (+1 for the CR before the LF.)
    if (pending_.size() > maxLine + 1) return LineEnd::TooLong;
    if (!IsOpen()) return LineEnd::Closed;
    SOCKET s = static_cast<SOCKET>(sock_);
    if (!WaitFor(s, false, Left(deadline))) return Passed(deadline) ? LineEnd::TimedOut : LineEnd::Closed;
    char buf[4096];
    int n = recv(s, buf, sizeof buf, 0);
    if (n <= 0) return LineEnd::Closed;
    pending_.append(buf, static_cast<size_t>(n));
  }
}

std::string LocalHostName() {
  char name[256] = {};
  if (StartWinsock() && gethostname(name, sizeof name) == 0 && name[0]) return name;
  return "localhost";
}

}  // namespace mail
