// The MIME form of a mail: headers, the base64 HTML body and base64 attachments.
#include <windows.h>

#include <cstdio>

#include "kit/clock.h"
#include "kit/files.h"
#include "kit/text.h"
#include "mail/smtp.h"

namespace mail {

namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Header values must stay one line: a CR or LF in a setting must not add headers.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
  return out;
}

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Text with Croatian letters goes as an encoded word of its own character set.
std::string HeaderText(const std::string& text) {
  std::string line = OneLine(text);
  if (IsAscii(line)) return line;
  return "=?windows-1250?B?" + Base64(line) + "?=";
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : OneLine(text)) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// The display text is quoted: it is usually an address itself, whose "@" a bare name
// may not carry.
std::string Mailbox(const MailAddress& a) {
  std::string display = OneLine(a.display);
  std::string shown = IsAscii(display) ? Quoted(display) : HeaderText(display);
  return shown + " " + OneLine(a.address);
}

std::string Base64Lines(const std::string& bytes) {
  std::string encoded = Base64(bytes);
  std::string out;
  for (size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\r\n";
  return out;
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kAlphabet[n & 63] : '=');
  }
  return out;
}

std::string MailDate() {
  kit::DateTime t = kit::Now();
  // The offset is the system's: local wall time less UTC, now.
  SYSTEMTIME local, utc;
  GetLocalTime(&local);
  GetSystemTime(&utc);
  FILETIME fl, fu;
  SystemTimeToFileTime(&local, &fl);
  SystemTimeToFileTime(&utc, &fu);
  auto ticks = [](const FILETIME& f) {
    return static_cast<long long>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                                  f.dwLowDateTime);
  };
  long long minutes = (ticks(fl) - ticks(fu)) / 10000000 / 60;
  minutes = (minutes >= 0 ? minutes + 7 : minutes - 7) / 15 * 15;  // whole quarter hours
  char sign = minutes < 0 ? '-' : '+';
  if (minutes < 0) minutes = -minutes;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %d %s %04d %02d:%02d:%02d %c%02lld%02lld",
                kDays[t.dayOfWeek % 7], t.day, kMonths[(t.month + 11) % 12], t.year, t.hour,
                t.minute, t.second, sign, minutes / 60, minutes % 60);
  return buf;
}

std::string BuildMime(const MailMessage& m, const std::string& date,
                      const std::string& boundary) {
  std::string to;
  for (const MailAddress& r : m.recipients) to += (to.empty() ? "" : ", ") + OneLine(r.address);
  std::string out;
  out += "Date: " + date + "\r\n";
  out += "From: " + Mailbox(m.sender) + "\r\n";
  out += "Reply-To: " + Mailbox(m.sender) + "\r\n";
  out += "To: " + to + "\r\n";
  out += "Subject: " + HeaderText(m.subject) + "\r\n";
  out += m.priority == 1 ? "X-Priority: 1 (Highest)\r\n" : "X-Priority: 3 (Normal)\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
  out += "\r\n";
  out += "--" + boundary + "\r\n";
  out += "Content-Type: text/html; charset=windows-1250\r\n";
  out += "Content-Transfer-Encoding: base64\r\n\r\n";
  out += Base64Lines(m.htmlBody);
  for (const std::string& path : m.attachments) {
    std::string name = Quoted(HeaderText(FileName(path)));
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=" + name + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=" + name + "\r\n\r\n";
    out += Base64Lines(kit::ReadWholeFile(path));
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace mail
