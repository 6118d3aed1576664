// The MIME form of a mail: headers, the base64 HTML body and base64 attachments.
#include <windows.h>

#include <cstdio>
#include <vector>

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

// A header is folded before a piece that would take its line past this (RFC 5322's advice;
// its hard limit is 998).
constexpr size_t kFoldAt = 78;
// Windows-1250 bytes in one encoded word: 48 Base64 characters, whole 3-byte units, so the
// word "=?windows-1250?B?...?=" is 67 characters (at most 75 allowed) and even the first
// one fits a line after "Subject: ". One byte is one character in this set, so a word never
// ends inside a letter.
constexpr size_t kWordBytes = 36;

// The pieces of a header text: its blank-separated words when it is plain ASCII, else
// encoded words of its own character set (several when it is long, each whole).
std::vector<std::string> HeaderWords(const std::string& text) {
  std::string line = OneLine(text);
  std::vector<std::string> words;
  if (IsAscii(line)) {
    size_t start = 0;
    for (size_t blank; (blank = line.find(' ', start)) != std::string::npos; start = blank + 1)
      words.push_back(line.substr(start, blank - start));
    words.push_back(line.substr(start));
    return words;
  }
  for (size_t i = 0; i < line.size(); i += kWordBytes)
    words.push_back("=?windows-1250?B?" + Base64(line.substr(i, kWordBytes)) + "?=");
  return words;
}

std::string HeaderText(const std::string& text) {
  std::string out;
  for (const std::string& w : HeaderWords(text)) out += (out.empty() ? "" : " ") + w;
  return out;
}

// "Name: " and the pieces joined by `joint` (ending in a blank: ", " or " "), with the blank
// of a joint turned into CR LF + blank where the next piece would pass kFoldAt. A line that
// holds one long piece stays whole (never a line of blanks only).
std::string Folded(const std::string& name, const std::vector<std::string>& pieces,
                   const std::string& joint) {
  std::string out = name + ": ";
  size_t lineStart = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    if (i > 0) {
      if (!piece.empty() && out.size() - lineStart + joint.size() + piece.size() > kFoldAt) {
        out += joint.substr(0, joint.size() - 1) + "\r\n";
        lineStart = out.size();
        out += ' ';
      } else {
        out += joint;
      }
    }
    out += piece;
  }
  return out + "\r\n";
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
std::string Mailbox(const std::string& name, const MailAddress& a) {
  std::string display = OneLine(a.display);
  std::vector<std::string> pieces =
      IsAscii(display) ? std::vector<std::string>{Quoted(display)} : HeaderWords(display);
  pieces.push_back(OneLine(a.address));
  return Folded(name, pieces, " ");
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
  std::vector<std::string> to;
  for (const MailAddress& r : m.recipients) to.push_back(OneLine(r.address));
  std::string out;
  out += "Date: " + date + "\r\n";
  out += Mailbox("From", m.sender);
  out += Mailbox("Reply-To", m.sender);
  out += Folded("To", to, ", ");
  out += Folded("Subject", HeaderWords(m.subject), " ");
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
    out += "Content-Type: application/octet-stream;\r\n name=" + name + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment;\r\n filename=" + name + "\r\n\r\n";
    out += Base64Lines(kit::ReadWholeFile(path));
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace mail
