// The result notice to the monitoring server.
#include "kit/events.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "mail/net.h"
#include "reporting/reporting.h"
#include "settings/settings.h"

namespace mail {

namespace {

constexpr size_t kReplyLimit = 800;

void Log(const std::string& line) {
  reporting::LOGFILE(settings::ProgramFolder() + "\\backup.log", line);
}

// "DA" within the four characters after the first "<BACKUP>", leading blanks, tabs, CR
// and LF and trailing blanks removed.
bool ReplySaysYes(const std::string& reply) {
  size_t tag = reply.find("<BACKUP>");
  if (tag == std::string::npos) return false;
  return kit::TrimRight(kit::TrimLeft(reply.substr(tag + 8, 4), " \t\r\n")) == "DA";
}

}  // namespace

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool DOWNLOAD(const DayReport& report, bool showError, int result, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!ISINTERNET(report)) return fail("nema veze s internetom");
  const char* letter = result == 2 ? "P" : result == 3 ? "N" : "D";
  Endpoint server = UpdateHost();
  // One deadline for the whole exchange (connect, request, reply): a server that sends a
  // byte now and then cannot hold the run past it.
  const unsigned limitMs = GetTimeouts().replyMs;
  const Deadline deadline = DeadlineIn(limitMs);
  Log("Spajam se na server " + server.host + " port " + std::to_string(server.port));

  Socket s;
  if (!s.Connect(server.host, server.port, deadline)) {
    if (showError) {
      std::string text = "Server trenutno nije dostupan!\r\n\r\nAdresa:" + server.host;
      Log(text);
      reporting::MSGT(10, text, "Poruka", "INFO");
    }
    return fail("server " + server.host + " nije dostupan");
  }
  Log("Spojen");

  // The client number is typed by the user: encoded, it cannot change the request.
  std::string request =
      "GET /cgi-bin/bcksend.cgi?" + PercentEncode(settings::Settings().Trelvanka) + "&" + letter;
  Log("Saljem upit: " + request + " HTTP/1.0");
  if (!s.SendAll(request + " HTTP/1.0\r\n\r\n", deadline)) return fail("greska pri slanju upita");
  Log("Poslan upit");
  Log("Cekam http odgovor");

  // The reply ends when the server closes, the deadline comes or 800 bytes are in.
  std::string reply;
  while (reply.size() < kReplyLimit) {
    std::string chunk = s.Receive(kReplyLimit - reply.size(), nullptr, deadline);
    if (chunk.empty()) break;
    reply += chunk;
  }
  if (reply.size() < kReplyLimit && Passed(deadline))
    Log("Server nije poslao odgovor u " + std::to_string((limitMs + 999) / 1000) + " s");
  Log("Primljen http:" + reply);
  kit::DoEvents();
  s.Close();
  if (reply.empty()) return fail("server nije odgovorio");
  return ReplySaysYes(reply) || fail("server nije potvrdio primitak podatka");
}

}  // namespace mail
