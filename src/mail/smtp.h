// A small SMTP client with the operations the report mail needs, and its MIME message.
#pragma once
#include <string>
#include <vector>

#include "mail/net.h"

namespace mail {

struct MailAddress {
  std::string display;  // shown name
  std::string address;  // in angle brackets, as the envelope carries it: "<a@b.hr>"
};

struct MailMessage {
  MailAddress sender;
  std::vector<MailAddress> recipients;
  int priority = 3;  // 1 Highest, 3 Normal
  std::string subject;
  std::string htmlBody;
  std::vector<std::string> attachments;  // file paths
};

// The whole MIME message (multipart/mixed, base64 parts), CR LF line ends, not yet
// dot-stuffed. `date` is the text of the Date header.
std::string BuildMime(const MailMessage& message, const std::string& date,
                      const std::string& boundary);
// The Date header's text for now: local time with its offset from UTC.
std::string MailDate();
std::string Base64(const std::string& bytes);

class SmtpClient {
 public:
  // Greeting 220, then EHLO (or HELO after a refusal) answered with 250.
  bool Connect(const std::string& server, int port);
  void ClearMessage() { message_ = {}; lastError_.clear(); }
  MailMessage& Message() { return message_; }
  // AUTH LOGIN; true when the server accepted the user and password.
  bool Login(const std::string& user, const std::string& password);
  // MAIL FROM, RCPT TO for each recipient (the first refusal ends it), DATA, the message.
  bool Send();
  // QUIT when the session is still sound, then the connection is closed.
  void Close();
  const std::string& LastError() const { return lastError_; }
  // Why the client itself gave up on the session (a reply that did not end in time or grew
  // past its bound), as the user reads it; "" when the server's reply or a broken
  // connection ended the operation.
  const std::string& Failure() const { return failure_; }

  // Bounds on one reply, all its continuation lines together: its time is the reply
  // time-out (Timeouts::replyMs).
  static constexpr size_t kReplyLineLimit = 4 * 1024;
  static constexpr size_t kReplyLimit = 64 * 1024;

 private:
  // Sends one command line and reads the reply; true when its code is one of `accepted`.
  // The reply's text becomes the last error. `stage` names the exchange in a failure.
  bool Command(const std::string& line, std::initializer_list<int> accepted,
               const std::string& stage);
  // Reads a reply the server sends unasked (its greeting, the reply after the message).
  bool Expect(std::initializer_list<int> accepted, const std::string& stage);
  bool ReadReply(int& code, const std::string& stage);

  Socket socket_;
  MailMessage message_;
  std::string lastError_;
  std::string failure_;
  bool broken_ = false;  // a wait ran out or the connection failed: no QUIT
};

}  // namespace mail
