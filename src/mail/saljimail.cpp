// The report mail and the test mail.
#include <windows.h>

#include <vector>

#include "kit/msgbox.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "mail/smtp.h"
#include "reporting/reporting.h"
#include "settings/settings.h"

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

}  // namespace

bool SALJIMAIL(const DayReport& report, const std::string& attachment, bool flag,
               const std::string& text, int status, const std::string& extraHtml) {
  if (!ISINTERNET(report)) return false;

  settings::BackupSettings& s = settings::Settings();
  int port = s.MailPort.empty() ? 25 : static_cast<int>(kit::ToNumber(s.MailPort));
  std::string body = settings::W2HTML(LOGSTRING(status, text) + "<br>" + extraHtml);

  SmtpClient smtp;
  if (!smtp.Connect(s.Mailserver, port)) {
    smtp.Close();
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

  if (!s.MailUser.empty() && !smtp.Login(s.MailUser, s.MailPass)) {
    std::string error = smtp.LastError();
    smtp.Close();
    Box("Greška prilikom prijave na mail server\r\n" + error);
    return false;
  }
  if (!smtp.Send()) {
    std::string error = smtp.LastError();
    smtp.Close();
    Box("Greška prilikom slanja poruke na mail server\r\n" + error);
    return false;
  }
  smtp.Close();
  return true;
}

void TESTMAIL(const MailPage& page, const DayReport& report) {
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
  if (SALJIMAIL(report, "", true, "", 4)) PlainBox("Test mail je poslan");
}

}  // namespace mail
