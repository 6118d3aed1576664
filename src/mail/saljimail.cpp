// The report mail and the test mail.
#include <windows.h>

#include <vector>

#include "kit/msgbox.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "mail/smtp.h"
#include "reporting/reporting.h"
#include "settings/settings.h"
#include "settings/store.h"

namespace mail {

namespace {

void Box(const std::string& text) { reporting::MSGT(10, text, "Poruka", "INFO"); }

// A name followed by the address in angle brackets leaves the address: the text after the
// first "<" without the text's last character.
std::string Cleaned(const std::string& text) {
  size_t lt = text.find('<');
  if (lt == std::string::npos) return text;
  std::string after = text.substr(lt + 1);
  if (!after.empty()) after.pop_back();
  return after;
}

std::string CleanedRecipients(const std::string& to) {
  std::string out = kit::Trim(Cleaned(to));
  if (out.empty() || (out.back() != ',' && out.back() != ';')) out += ',';
  return out;
}

// Every "," or ";" ends one address, taken unchanged (an empty run is an empty address).
std::vector<std::string> Split(const std::string& to) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < to.size(); ++i) {
    if (to[i] == ',' || to[i] == ';') {
      out.push_back(to.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

void PlainBox(const std::string& text) {
  kit::ShowBox(GetActiveWindow(), text, "", MB_OK | MB_SYSTEMMODAL | MB_TOPMOST);
}

// backup.log's lines carry no Croatian letters.
std::string WithoutDiacritics(const std::string& text) {
  static const std::string_view kFrom = "\xE8\xE6\xF0\x9A\x9E\xC8\xC6\xD0\x8A\x8E";
  static const std::string_view kTo = "ccdszCCDSZ";
  std::string out = text;
  for (char& c : out) {
    size_t i = kFrom.find(c);
    if (i != std::string_view::npos) c = kTo[i];
  }
  return out;
}

// A mail the program itself gave up on (not one a server refused) is said where a run's
// lines are read later: in backup.log and in the day's report.
void NoteNotSent(const DayReport& report, const std::string& why) {
  const std::string text = "Mail nije poslan. " + why;
  reporting::LOGFILE(settings::ProgramFolder() + "\\backup.log", WithoutDiacritics(text));
  NoteInDayReport(report, text);
}

// A stored password that does not unprotect here is held empty: it is never sent, and
// why not is said. "" when the login may go ahead.
std::string UnreadablePassword(const settings::BackupSettings& s) {
  if (s.MailUser.empty() || !s.MailPass.empty()) return {};
  for (const settings::UnreadableSecret& secret : settings::UnreadableSecrets()) {
    if (secret.key != "MailPass") continue;
    return "Lozinka MailPass iz " + settings::IniPath() +
           " ne može se pročitati na ovom računalu (DOS ERROR: " + std::to_string(secret.error) +
           "), pa se prijava ne pokušava. Upišite lozinku ponovo na stranici Mail.";
  }
  return {};
}

// A session that failed: the box with the server's reply, or with why the program gave up
// (which is also noted).
bool Failed(SmtpClient& smtp, const DayReport& report, const std::string& box) {
  const std::string failure = smtp.Failure();
  const std::string error = failure.empty() ? smtp.LastError() : failure;
  if (!failure.empty()) NoteNotSent(report, failure);
  smtp.Close();
  Box(box + "\r\n" + error);
  return false;
}

// The mail of SALJIMAIL once the probe found a connection.
bool SendMail(const DayReport& report, const std::string& attachment, const std::string& text,
              int status, const std::string& extraHtml) {
  settings::BackupSettings& s = settings::Settings();
  if (std::string why = UnreadablePassword(s); !why.empty()) {
    NoteNotSent(report, why);
    Box("Greška prilikom prijave na mail server\r\n" + why);
    return false;
  }
  int port = s.MailPort.empty() ? 25 : static_cast<int>(kit::ToNumber(s.MailPort));
  std::string body = settings::W2HTML(LOGSTRING(status, text) + "<br>" + extraHtml);

  SmtpClient smtp;
  if (!smtp.Connect(s.Mailserver, port)) {
    const std::string failure = smtp.Failure();
    smtp.Close();
    if (!failure.empty()) NoteNotSent(report, failure);
    Box("Ne mogu se spojiti na:" + s.Mailserver);
    return false;
  }

  s.From = Cleaned(s.From);
  s.To = CleanedRecipients(s.To);

  smtp.ClearMessage();
  MailMessage& m = smtp.Message();
  m.sender = {s.From, "<" + s.From + ">"};
  for (const std::string& r : Split(s.To)) m.recipients.push_back({r, "<" + r + ">"});
  if (status == 2 || status == 3) m.priority = 1;
  m.subject = settings::DDMMGG(s.Subject);
  if (!attachment.empty()) m.attachments.push_back(attachment);
  m.htmlBody = body;

  if (!s.MailUser.empty() && !smtp.Login(s.MailUser, s.MailPass))
    return Failed(smtp, report, "Greška prilikom prijave na mail server");
  if (!smtp.Send()) return Failed(smtp, report, "Greška prilikom slanja poruke na mail server");
  smtp.Close();
  return true;
}

}  // namespace

bool SALJIMAIL(const DayReport& report, const std::string& attachment, bool flag,
               const std::string& text, int status, const std::string& extraHtml) {
  // The report mail of a run: no connection is noted in the report, not shown.
  if (!ISINTERNET(report)) return false;
  return SendMail(report, attachment, text, status, extraHtml);
}

void TESTMAIL(const MailPage& page, const DayReport& report) {
  // The waits for the server let window events run: a second click on "Test mail" while
  // one is under way finds it busy and does nothing.
  static bool underWay = false;
  if (underWay) return;
  struct UnderWay {
    UnderWay() { underWay = true; }
    ~UnderWay() { underWay = false; }
  } guard;

  settings::BackupSettings& s = settings::Settings();
  s.Mailserver = kit::Trim(page.server);
  s.MailPort = kit::Trim(page.port);
  s.MailUser = kit::Trim(page.user);
  s.MailPass = kit::Trim(page.pass);
  s.From = kit::Trim(page.from);
  s.To = kit::Trim(page.to);
  s.Subject = kit::Trim(page.subject);
  s.Trelvanka = kit::Trim(page.clientNumber);

  const std::pair<const std::string*, const char*> checks[] = {
      {&s.Mailserver, "Nije upisan mail server!"},
      {&s.From, "Nije upisana adresa pošiljatelja!"},
      {&s.To, "Nije upisana adresa primatelja!"},
      {&s.Subject, "Nije upisan naslov poruke!"},
  };
  for (const auto& [field, message] : checks) {
    if (field->empty()) {
      PlainBox(message);
      return;
    }
  }
  // A person asked for this mail: no connection is said, with the host that was tried.
  if (!ISINTERNET(report)) {
    Endpoint probe = ProbeHost();
    PlainBox("Nema internet veze: nije se moguće spojiti na " + probe.host + ":" +
             std::to_string(probe.port) + ".\r\nTest mail nije poslan.");
    return;
  }
  if (SendMail(report, "", "", 4, "")) PlainBox("Test mail je poslan");
}

}  // namespace mail
