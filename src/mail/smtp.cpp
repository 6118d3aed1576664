#include "mail/smtp.h"

#include <windows.h>

#include <cctype>

namespace mail {

namespace {

// A command argument must stay on its line: a CR or LF must not start another command.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

// Lines that begin with "." get one more, and the message ends in CR LF "." CR LF.
std::string DotStuffed(const std::string& message) {
  std::string out;
  out.reserve(message.size() + 16);
  bool lineStart = true;
  for (char c : message) {
    if (lineStart && c == '.') out.push_back('.');
    out.push_back(c);
    lineStart = c == '\n';
  }
  if (!lineStart) out += "\r\n";
  return out + ".\r\n";
}

std::string Boundary() {
  static unsigned counter = 0;
  return "=_backup_" + std::to_string(GetTickCount64()) + "_" + std::to_string(++counter);
}

}  // namespace

bool SmtpClient::ReadReply(int& code) {
  // A reply is lines "ddd-text" ending with one "ddd text" (or a bare "ddd").
  std::string text;
  for (;;) {
    std::string line;
    if (!socket_.ReceiveLine(line)) {
      broken_ = true;
      lastError_ = text;
      return false;
    }
    text += (text.empty() ? "" : "\r\n") + line;
    bool digits = line.size() >= 3 && isdigit(static_cast<unsigned char>(line[0])) &&
                  isdigit(static_cast<unsigned char>(line[1])) &&
                  isdigit(static_cast<unsigned char>(line[2]));
    if (!digits || line.size() == 3 || line[3] != '-') {
      lastError_ = text;
      code = digits ? std::stoi(line.substr(0, 3)) : 0;
      return true;
    }
  }
}

bool SmtpClient::Command(const std::string& line, std::initializer_list<int> accepted) {
  if (broken_) return false;
  if (!line.empty() && !socket_.SendAll(line + "\r\n")) {
    broken_ = true;
    lastError_.clear();
    return false;
  }
  int code = 0;
  if (!ReadReply(code)) return false;
  for (int a : accepted) {
    if (code == a) return true;
  }
  return false;
}

bool SmtpClient::Connect(const std::string& server, int port) {
  broken_ = false;
  lastError_.clear();
  if (!socket_.Connect(server, port)) return false;
  std::string me = LocalHostName();
  return Command("", {220}) &&
         (Command("EHLO " + me, {250}) || Command("HELO " + me, {250}));
}

bool SmtpClient::Login(const std::string& user, const std::string& password) {
  // Only the 334 codes count; the prompts' wording differs from server to server.
  return Command("AUTH LOGIN", {334}) && Command(Base64(user), {334}) &&
         Command(Base64(password), {235});
}

bool SmtpClient::Send() {
  if (!Command("MAIL FROM:" + OneLine(message_.sender.address), {250})) return false;
  for (const MailAddress& r : message_.recipients) {
    if (!Command("RCPT TO:" + OneLine(r.address), {250, 251})) return false;
  }
  if (!Command("DATA", {354})) return false;
  std::string data = DotStuffed(BuildMime(message_, MailDate(), Boundary()));
  if (!socket_.SendAll(data)) {
    broken_ = true;
    lastError_.clear();
    return false;
  }
  return Command("", {250});
}

void SmtpClient::Close() {
  // After a broken wait a QUIT would only wait once more for a server that is gone.
  if (socket_.IsOpen() && !broken_) Command("QUIT", {221});
  socket_.Close();
  broken_ = false;
}

}  // namespace mail
