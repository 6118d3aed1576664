// HTTP/1.0 GET: one request on its own connection, the whole reply read until the server
// closes.
#include <algorithm>
#include <cstdlib>

#include "mail/mail.h"
#include "mail/net.h"
#include "settings/settings.h"

namespace mail {

namespace {

// Nothing typed or received may add a line to the request.
bool OneLine(const std::string& text) {
  return text.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

std::string UserAgent() { return "KDX Backup/" + settings::State().cVersion; }

HttpClient::HttpClient() : socket_(std::make_unique<Socket>()) {}
HttpClient::~HttpClient() = default;

bool HttpClient::Connect(const Endpoint& server) {
  server_ = server;
  deadline_ = DeadlineIn(GetTimeouts().transferMs);
  if (!OneLine(server.host)) return false;
  return socket_->Connect(server.host, server.port, deadline_);
}

HttpReply HttpClient::Get(const std::string& path, size_t limit) {
  HttpReply reply;
  if (!socket_->IsOpen() || !OneLine(path) || path.find(' ') != std::string::npos) return reply;
  std::string host = server_.host;
  if (server_.port != 80) host += ':' + std::to_string(server_.port);
  std::string request = "GET " + (path.empty() ? std::string("/") : path) + " HTTP/1.0\r\n" +
                        "Host: " + host + "\r\n" + "User-Agent: " + UserAgent() + "\r\n\r\n";
  if (!socket_->SendAll(request, std::min<Deadline>(deadline_, DeadlineIn(GetTimeouts().replyMs))))
    return reply;
  bool closed = false;
  while (reply.raw.size() < limit) {
    // A server silent for the reply time-out is gone; one that trickles ends at the
    // exchange's deadline.
    Deadline wait = std::min<Deadline>(deadline_, DeadlineIn(GetTimeouts().replyMs));
    std::string chunk = socket_->Receive(limit - reply.raw.size(), &closed, wait);
    if (chunk.empty()) break;
    reply.raw += chunk;
  }
  size_t end = reply.raw.find("\r\n\r\n");
  size_t skip = 4;
  if (end == std::string::npos) {
    end = reply.raw.find("\n\n");
    skip = 2;
  }
  reply.headers = reply.raw.substr(0, end);
  reply.body = end == std::string::npos ? "" : reply.raw.substr(end + skip);
  // "HTTP/1.x ddd reason"
  if (reply.raw.compare(0, 5, "HTTP/") == 0) {
    size_t blank = reply.raw.find(' ');
    if (blank != std::string::npos && blank + 4 <= reply.raw.size()) {
      reply.status = std::atoi(reply.raw.substr(blank + 1, 3).c_str());
      // Only a reply that the server ended itself is whole.
      reply.ok = closed && reply.status >= 100 && reply.status <= 599;
    }
  }
  return reply;
}

bool HttpClient::Close() { return socket_->IsOpen() && socket_->Close(); }

}  // namespace mail
