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

bool SmtpClient::ReadReply(int& code, const std::string& stage) {
  // A reply is lines "ddd-text" ending with one "ddd text" (or a bare "ddd"). The whole of
  // it has one deadline and one bound: a server that trickles continuation lines or never
  // ends its reply cannot hold the run or fill the memory.
  const unsigned limitMs = GetTimeouts().replyMs;
  const Deadline deadline = DeadlineIn(limitMs);
  std::string text;
  for (;;) {
    std::string line;
    LineEnd end = socket_.ReceiveLine(line, deadline, kReplyLineLimit);
    if (end == LineEnd::Line && text.size() + line.size() > kReplyLimit) end = LineEnd::TooLong;
    if (end != LineEnd::Line) {
      broken_ = true;
      lastError_ = end == LineEnd::Closed ? text : std::string();
      if (end == LineEnd::TimedOut) {
        failure_ = "Mail server nije završio odgovor (" + stage + ") u " +
                   std::to_string((limitMs + 999) / 1000) + " s.";
      } else if (end == LineEnd::TooLong) {
        failure_ = "Odgovor mail servera (" + stage + ") je predug: redak duži od " +
                   std::to_string(kReplyLineLimit / 1024) + " KB ili odgovor duži od " +
                   std::to_string(kReplyLimit / 1024) + " KB.";
      }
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

bool SmtpClient::Expect(std::initializer_list<int> accepted, const std::string& stage) {
  if (broken_) return false;
  int code = 0;
  if (!ReadReply(code, stage)) return false;
  for (int a : accepted) {
    if (code == a) return true;
  }
  return false;
}

bool SmtpClient::Command(const std::string& line, std::initializer_list<int> accepted,
                         const std::string& stage) {
  if (broken_) return false;
  // Every command is sent, an empty line too (an empty password answers its prompt so):
  // no reply is waited for that nothing asked.
  if (!socket_.SendAll(line + "\r\n")) {
    broken_ = true;
    lastError_.clear();
    return false;
  }
  return Expect(accepted, stage);
}

bool SmtpClient::Connect(const std::string& server, int port) {
  broken_ = false;
  lastError_.clear();
  failure_.clear();
  if (!socket_.Connect(server, port)) return false;
  std::string me = LocalHostName();
  return Expect({220}, "pozdrav") &&
         (Command("EHLO " + me, {250}, "EHLO") || Command("HELO " + me, {250}, "HELO"));
}

bool SmtpClient::Login(const std::string& user, const std::string& password) {
  // Only the 334 codes count; the prompts' wording differs from server to server.
  return Command("AUTH LOGIN", {334}, "AUTH") && Command(Base64(user), {334}, "AUTH") &&
         Command(Base64(password), {235}, "AUTH");
}

bool SmtpClient::Send() {
  if (!Command("MAIL FROM:" + OneLine(message_.sender.address), {250}, "MAIL FROM"))
    return false;
  for (const MailAddress& r : message_.recipients) {
    if (!Command("RCPT TO:" + OneLine(r.address), {250, 251}, "RCPT TO")) return false;
  }
  if (!Command("DATA", {354}, "DATA")) return false;
  std::string data = DotStuffed(BuildMime(message_, MailDate(), Boundary()));
  if (!socket_.SendAll(data)) {
    broken_ = true;
    lastError_.clear();
    return false;
  }
  return Expect({250}, "kraj poruke");
}

void SmtpClient::Close() {
  // After a broken wait a QUIT would only wait once more for a server that is gone.
  if (socket_.IsOpen() && !broken_) Command("QUIT", {221}, "QUIT");
  socket_.Close();
  broken_ = false;
}

}  // namespace mail
