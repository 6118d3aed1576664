// HTTP/1.0 GET: one request, the whole reply read until the server closes.
#include <cstdlib>

#include "mail/mail.h"
#include "mail/net.h"

namespace mail {

namespace {

// Nothing typed or received may add a line to the request.
bool OneLine(const std::string& text) {
  return text.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

HttpReply HttpGet(const Endpoint& server, const std::string& path, size_t limit) {
  HttpReply reply;
  if (!OneLine(server.host) || !OneLine(path) || path.find(' ') != std::string::npos)
    return reply;
  Socket s;
  if (!s.Connect(server.host, server.port)) return reply;
  reply.connected = true;
  std::string host = server.host;
  if (server.port != 80) host += ':' + std::to_string(server.port);
  std::string request = "GET " + (path.empty() ? std::string("/") : path) + " HTTP/1.0\r\n" +
                        "Host: " + host + "\r\n\r\n";
  if (!s.SendAll(request)) return reply;
  bool closed = false;
  while (reply.raw.size() < limit) {
    std::string chunk = s.Receive(limit - reply.raw.size(), &closed);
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

}  // namespace mail
