// The report mail and the test mail against a real SMTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>

#include "kit/kit.h"
#include "mail/mail.h"
#include "peer.h"
#include "reporting/reporting.h"
#include "settings/settings.h"
#include "settings/store.h"
#include "testsupport.h"

namespace {

using peers::Record;

const kit::DateTime kMar5{2025, 3, 5, 10, 20, 30, 3};
constexpr unsigned kPlainFlags = MB_OK | MB_SYSTEMMODAL | MB_TOPMOST;

class Mail : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { peer_ = new peers::Peer("smtp_peer.py"); }
  static void TearDownTestSuite() { delete peer_; }

  void SetUp() override {
    ASSERT_TRUE(peer_->Started());
    peer_->Clear();
    peer_->Configure("user=backup\npassword=tajna\n");
    mail::SetTimeouts({1000, 1000});
    mail::SetProbeHost({"127.0.0.1", peer_->Port("silent")});
    reporting::HTMARCH = 0;
    settings::BackupSettings& s = settings::Settings();
    s = settings::BackupSettings{};
    s.Mailserver = "127.0.0.1";
    s.MailPort = std::to_string(peer_->Port("smtp"));
    s.From = "backup@firma.hr";
    s.To = "admin@firma.hr";
  }

  std::vector<Record> Mails() const { return peer_->Records("received", "begin"); }
  Record Events() const { return peer_->Records("events").front(); }
  std::vector<std::string> EventKeys() const {
    std::vector<std::string> keys;
    for (const auto& f : Events().fields) keys.push_back(f.first);
    return keys;
  }
  bool Send(const std::string& attachment = "", int status = 1, const std::string& extra = "") {
    return mail::SALJIMAIL(report_, attachment, false, "", status, extra);
  }
  // The one box shown, which must be the routine's 10-second information box.
  std::string OnlyTimedBox() const {
    EXPECT_EQ(boxes_.boxes().size(), 1u);
    if (boxes_.boxes().empty()) return {};
    const kit::BoxRequest& b = boxes_.boxes().front();
    EXPECT_EQ(b.kind, "TIMED");
    EXPECT_EQ(b.title, "Poruka");
    EXPECT_EQ(b.flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONINFORMATION));
    EXPECT_EQ(b.milliseconds, 10000u);
    return b.text;
  }

  static inline peers::Peer* peer_ = nullptr;
  testsupport::TempDir dir_;
  mail::DayReport report_{dir_.path(), "Log_DDMMGG"};
  testsupport::FixedClock clock_{kMar5};
  testsupport::BoxRecorder boxes_;
};

TEST_F(Mail, ReportMailWithAttachmentLogin) {
  settings::BackupSettings& s = settings::Settings();
  s.MailUser = "backup";
  s.MailPass = "tajna";
  s.From = "Backup server <backup@firma.hr>";
  s.To = " prvi@firma.hr;drugi@firma.hr,treci@firma.hr ";
  std::string zip = dir_ / "Log_050325.zip";
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  bytes += "\r\n.\r\n..end";
  testsupport::WriteFile(zip, bytes);

  ASSERT_TRUE(Send(zip, 2, "<p>Greška: čđž</p>"));
  EXPECT_TRUE(boxes_.boxes().empty());

  std::vector<Record> mails = Mails();
  ASSERT_EQ(mails.size(), 1u);
  const Record& m = mails[0];
  EXPECT_EQ(m.Get("login"), "backup");
  EXPECT_EQ(m.Get("mail_from"), "backup@firma.hr");
  EXPECT_EQ(m.All("rcpt"),
            (std::vector<std::string>{"prvi@firma.hr", "drugi@firma.hr", "treci@firma.hr"}));
  EXPECT_EQ(m.Get("from_display"), "backup@firma.hr");
  EXPECT_EQ(m.Get("from_address"), "backup@firma.hr");
  EXPECT_EQ(m.Get("header:Reply-To"), m.Get("header:From"));
  EXPECT_EQ(m.Get("raw:To"), "<prvi@firma.hr>, <drugi@firma.hr>, <treci@firma.hr>");
  EXPECT_EQ(m.Get("header:Subject"), "FIRMA: Backup podataka 05.03.2025");
  EXPECT_EQ(m.Get("header:X-Priority"), "1 (Highest)");
  EXPECT_EQ(m.Get("header:Date").substr(0, 25), "Wed, 05 Mar 2025 10:20:30");
  EXPECT_FALSE(m.Get("date_offset").empty());
  EXPECT_EQ(m.Get("content_type"), "multipart/mixed");
  EXPECT_EQ(m.Get("body_type"), "text/html");
  EXPECT_EQ(m.Get("body_encoding"), "base64");

  // The body: the page with its status line, then "<br>" and the extra HTML after the page,
  // every Croatian letter as a numeric reference.
  std::string body = m.Get("body");
  EXPECT_NE(body.find("&nbsp;NEKOMPLETAN </strong>"), std::string::npos);
  EXPECT_NE(body.find("</html>\r\n<br><p>Gre&#353;ka: &#269;&#273;&#382;</p>"),
            std::string::npos);
  EXPECT_EQ(body.find_first_of("\x9A\xE8\xF0\x9E"), std::string::npos);

  EXPECT_EQ(m.Get("attachment_name"), "Log_050325.zip");
  EXPECT_EQ(m.Get("attachment_type"), "application/octet-stream");
  EXPECT_EQ(m.Get("attachment_data"), bytes);

  // The cleaned forms stay in the record, and cleaning them again changes nothing.
  EXPECT_EQ(s.From, "backup@firma.hr");
  EXPECT_EQ(s.To, "prvi@firma.hr;drugi@firma.hr,treci@firma.hr,");
  peer_->Clear();
  ASSERT_TRUE(Send());
  EXPECT_EQ(Mails().at(0).All("rcpt").size(), 3u);
  EXPECT_EQ(s.To, "prvi@firma.hr;drugi@firma.hr,treci@firma.hr,");
}

// Recipient texts and what the server is given.
TEST_F(Mail, RecipientCleaningAndSplitting) {
  struct Case {
    const char* to;
    std::vector<std::string> rcpts;
    const char* toHeader;
  } cases[] = {
      {"a@x.hr;b@x.hr;c@x.hr", {"a@x.hr", "b@x.hr", "c@x.hr"}, "<a@x.hr>, <b@x.hr>, <c@x.hr>"},
      {"a@x.hr,b@x.hr;", {"a@x.hr", "b@x.hr"}, "<a@x.hr>, <b@x.hr>"},
      {"a@x.hr;", {"a@x.hr"}, "<a@x.hr>"},
      {"Uprava <uprava@x.hr>", {"uprava@x.hr"}, "<uprava@x.hr>"},
      // Only the first "<" counts: the rest of the list is one address.
      {"A <a@x.hr>, B <b@x.hr>", {}, nullptr},
  };
  for (const Case& c : cases) {
    peer_->Clear();
    settings::Settings().To = c.to;
    bool sent = Send();
    if (!c.toHeader) {
      EXPECT_FALSE(sent) << c.to;
      EXPECT_EQ(Events().All("rcpt_command"),
                std::vector<std::string>{"TO:<a@x.hr>>"})
          << c.to << ": the first refusal ends the send";
      continue;
    }
    ASSERT_TRUE(sent) << c.to;
    std::vector<Record> mails = Mails();
    ASSERT_EQ(mails.size(), 1u) << c.to;
    EXPECT_EQ(mails[0].All("rcpt"), c.rcpts) << c.to;
    EXPECT_EQ(mails[0].Get("raw:To"), c.toHeader) << c.to;
  }
}

// A blank after a separator stays inside the angle brackets; an empty list gives "<>".
TEST_F(Mail, RecipientCommandsAsSent) {
  settings::Settings().To = "a@x.hr; b@x.hr";
  Send();
  EXPECT_EQ(settings::Settings().To, "a@x.hr; b@x.hr,");
  EXPECT_EQ(Events().All("rcpt_command"),
            (std::vector<std::string>{"TO:<a@x.hr>", "TO:< b@x.hr>"}));
  peer_->Clear();
  settings::Settings().To = "";
  Send();
  EXPECT_EQ(settings::Settings().To, ",");
  EXPECT_EQ(Events().All("rcpt_command"), std::vector<std::string>{"TO:<>"});
}

TEST_F(Mail, PriorityByStatus) {
  const std::pair<int, const char*> cases[] = {
      {1, "3 (Normal)"}, {2, "1 (Highest)"}, {3, "1 (Highest)"}, {4, "3 (Normal)"}};
  for (const auto& [status, priority] : cases) {
    peer_->Clear();
    ASSERT_TRUE(Send("", status)) << status;
    Record m = Mails().at(0);
    EXPECT_EQ(m.Get("header:X-Priority"), priority) << status;
    EXPECT_FALSE(m.Has("attachment_name")) << status;
  }
}

TEST_F(Mail, UnreadableAttachmentIsSentEmpty) {
  ASSERT_TRUE(Send(dir_ / "missing.zip"));
  Record m = Mails().at(0);
  EXPECT_EQ(m.Get("attachment_name"), "missing.zip");
  EXPECT_TRUE(m.Has("attachment_data"));
  EXPECT_EQ(m.Get("attachment_data"), "");
}

TEST_F(Mail, NoLoginWithoutUserAndPortFromLeadingDigits) {
  settings::Settings().MailPass = "tajna";
  settings::Settings().MailPort += "abc";
  ASSERT_TRUE(Send());
  EXPECT_FALSE(Events().Has("auth"));
  EXPECT_FALSE(Events().Get("ehlo").empty()) << "EHLO names this computer";
}

TEST_F(Mail, EhloRefusedThenHelo) {
  peer_->Configure("refuse_ehlo=1\n");
  ASSERT_TRUE(Send());
  std::vector<std::string> keys = EventKeys();
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(keys[0], "ehlo");
  EXPECT_EQ(keys[1], "helo");
  EXPECT_FALSE(Events().Get("helo").empty());
  EXPECT_EQ(Mails().size(), 1u);
}

TEST_F(Mail, BadLoginShowsOneBoxAndSendsNothing) {
  settings::Settings().MailUser = "backup";
  settings::Settings().MailPass = "kriva";
  EXPECT_FALSE(Send());
  EXPECT_EQ(OnlyTimedBox(),
            "Greška prilikom prijave na mail server\r\n535 5.7.8 Authentication credentials invalid");
  EXPECT_FALSE(Events().Has("mail"));
  EXPECT_TRUE(Events().Has("quit"));
  EXPECT_TRUE(Mails().empty());
}

// Refusals after the login end the send with the server's reply in the send box.
TEST_F(Mail, RefusalsDuringTheSend) {
  struct Case {
    const char* config;
    const char* reply;
    std::vector<std::string> rcptsTried;
  } cases[] = {
      {"refuse_rcpt=drugi@firma.hr\n", "550 5.1.1 No such user here",
       {"prvi@firma.hr", "drugi@firma.hr"}},
      {"refuse_data=1\n", "554 5.5.1 DATA not now",
       {"prvi@firma.hr", "drugi@firma.hr", "treci@firma.hr"}},
      {"refuse_message=1\n", "554 5.6.0 Message refused",
       {"prvi@firma.hr", "drugi@firma.hr", "treci@firma.hr"}},
  };
  for (const Case& c : cases) {
    peer_->Clear();
    peer_->Configure(c.config);
    settings::Settings().To = "prvi@firma.hr;drugi@firma.hr;treci@firma.hr";
    testsupport::BoxRecorder boxes;
    EXPECT_FALSE(Send()) << c.config;
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.config;
    EXPECT_EQ(boxes.boxes()[0].text,
              std::string("Greška prilikom slanja poruke na mail server\r\n") + c.reply);
    EXPECT_EQ(Events().All("rcpt"), c.rcptsTried) << c.config;
    EXPECT_TRUE(Mails().empty()) << c.config;
    EXPECT_TRUE(Events().Has("quit")) << c.config;
  }
}

TEST_F(Mail, ServerThatStopsAnsweringTimesOut) {
  peer_->Configure("stall_message=1\n");
  DWORD start = GetTickCount();
  EXPECT_FALSE(Send());
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_EQ(OnlyTimedBox(), "Greška prilikom slanja poruke na mail server\r\n"
                            "Mail server nije završio odgovor (kraj poruke) u 1 s.");
  EXPECT_TRUE(Events().Has("message"));
  EXPECT_FALSE(Events().Has("quit"));
}

// What this test added to backup.log since `from`.
std::string LogSince(long long from) {
  std::string log = testsupport::ReadFile(settings::ProgramFolder() + "\\backup.log");
  return from >= 0 && static_cast<size_t>(from) <= log.size() ? log.substr(from) : log;
}

// A reply that never ends (trickled continuation lines, a fast stream, one endless line)
// fails at any stage within the reply limit; the mail is not sent, and backup.log and the
// day's report say why.
TEST_F(Mail, RepliesWithoutAnEndFailWithinTheirLimit) {
  struct Case {
    const char* stage;
    const char* mode;
    const char* box;
    const char* why;
  } cases[] = {
      {"greeting", "trickle", "Ne mogu se spojiti na:127.0.0.1",
       "Mail server nije završio odgovor (pozdrav) u 1 s."},
      {"greeting", "endless", "Ne mogu se spojiti na:127.0.0.1",
       "Odgovor mail servera (pozdrav) je predug"},
      {"ehlo", "flood", "Ne mogu se spojiti na:127.0.0.1",
       "Odgovor mail servera (EHLO) je predug"},
      {"mail", "trickle", "Greška prilikom slanja poruke na mail server\r\n",
       "Mail server nije završio odgovor (MAIL FROM) u 1 s."},
      {"rcpt", "flood", "Greška prilikom slanja poruke na mail server\r\n",
       "Odgovor mail servera (RCPT TO) je predug"},
      {"message", "trickle", "Greška prilikom slanja poruke na mail server\r\n",
       "Mail server nije završio odgovor (kraj poruke) u 1 s."},
  };
  settings::Settings().MailPort = std::to_string(peer_->Port("rogue"));
  const std::string report = dir_ / "Log_050325.html";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " " + c.mode);
    peer_->Configure(std::string("rogue_stage=") + c.stage + "\nrogue_mode=" + c.mode + "\n");
    long long logStart = testsupport::FileSize(settings::ProgramFolder() + "\\backup.log");
    testsupport::BoxRecorder boxes;
    EXPECT_FALSE(Send());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.find(c.box), 0u) << boxes.boxes()[0].text;
    std::string why = c.why;
    if (c.box[0] == 'G') {
      EXPECT_NE(boxes.boxes()[0].text.find(why), std::string::npos);
    }
    EXPECT_NE(testsupport::ReadFile(report).find("Mail nije poslan. " + why), std::string::npos);
    for (char& ch : why) {
      if (ch == '\x9A') ch = 's';
    }
    EXPECT_NE(LogSince(logStart).find("Mail nije poslan. " + why), std::string::npos)
        << LogSince(logStart);
  }
}

// A login with an empty password answers the prompt with an empty line: nothing waits on
// a line that was never sent.
TEST_F(Mail, EmptyPasswordIsSentAsAnEmptyLine) {
  peer_->Configure("user=backup\npassword=\n");
  settings::Settings().MailUser = "backup";
  ASSERT_TRUE(Send());
  EXPECT_EQ(Mails().at(0).Get("login"), "backup");
  EXPECT_TRUE(boxes_.boxes().empty());
}

// A stored password protected on another computer is not tried: no session, and the
// failure says why in the box, backup.log and the day's report.
TEST_F(Mail, UnreadableStoredPasswordIsNotTried) {
  testsupport::TempDir program;
  settings::UseProgramFolder(program.path());
  // Windows' own header on a block this computer cannot unprotect.
  const std::string blob =
      "AQAAANCMnd8BFdERjHoAwE/Cl+sAJUpvlLneAyhNcpe84QYrUHWav+QJLlN4ncLnDDFWe6DF6g80WX6jyO0SN1yBpsvwFTpfhKnO8xg9Yoes0fYbQGWKr9T5HkNojbLX/CFGa5C12v8kSW6TuN0CJ0xxlrvgBSpP";
  testsupport::WriteFile(program / "Backup.ini", "[Main]\r\nMailPass=" + blob + "\r\n");
  settings::BackupSettings loaded;
  ASSERT_TRUE(settings::LoadSettingsFile(loaded));
  ASSERT_EQ(loaded.MailPass, "");
  settings::BackupSettings& s = settings::Settings();
  s.MailUser = "backup";
  s.MailPass = loaded.MailPass;
  bool sent = Send();
  std::string log = testsupport::ReadFile(program / "backup.log");
  settings::UseProgramFolder("");
  EXPECT_FALSE(sent);
  EXPECT_NE(OnlyTimedBox().find("Greška prilikom prijave na mail server\r\nLozinka MailPass"),
            std::string::npos);
  EXPECT_NE(log.find("Mail nije poslan. Lozinka MailPass"), std::string::npos) << log;
  EXPECT_NE(testsupport::ReadFile(dir_ / "Log_050325.html").find("Lozinka MailPass"),
            std::string::npos);
  for (const Record& r : peer_->Records("events")) EXPECT_FALSE(r.Has("ehlo")) << "a session";
}

// Long recipient lists and subjects are folded into lines of at most 78 characters, and a
// subject with Croatian letters becomes encoded words of at most 75; the server reads back
// what was set.
TEST_F(Mail, LongHeadersAreFolded) {
  std::string to;
  for (int i = 0; i < 300; ++i) to += "primatelj" + std::to_string(i) + "@firma.hr;";
  std::string croatian, ascii;
  for (int i = 0; i < 20; ++i) croatian += "Izvješće čćžšđ ČĆŽŠĐ " + std::to_string(i) + " ";
  for (int i = 0; i < 40; ++i) ascii += "izvjestaj  broj " + std::to_string(i) + " ";
  for (const std::string& subject : {croatian, ascii}) {
    peer_->Clear();
    settings::Settings().To = to;
    settings::Settings().Subject = subject;
    ASSERT_TRUE(Send());
    Record m = Mails().at(0);
    EXPECT_EQ(m.All("rcpt").size(), 300u);
    EXPECT_EQ(m.Get("header:Subject"), subject);
    std::string parsedTo = m.Get("header:To");
    EXPECT_EQ(std::count(parsedTo.begin(), parsedTo.end(), '@'), 300);
    EXPECT_NE(parsedTo.find("primatelj299@firma.hr"), std::string::npos);
    for (const std::string& line : m.All("header_line")) {
      EXPECT_LE(line.size(), 78u) << line;
      for (size_t at = 0; (at = line.find("=?", at)) != std::string::npos;) {
        size_t end = line.find("?=", at + 17);
        ASSERT_NE(end, std::string::npos) << line;
        EXPECT_LE(end + 2 - at, 75u) << line;
        at = end + 2;
      }
    }
  }
}

// No session can start: the connect box names the server as typed.
TEST_F(Mail, ConnectFailures) {
  settings::BackupSettings& s = settings::Settings();
  const std::pair<std::string, std::string> cases[] = {
      {"127.0.0.1", std::to_string(peer_->Port("silent"))},  // never greets
      {"127.0.0.1", std::to_string(peers::ClosedPort())},
      {"no-such-host.invalid", s.MailPort},
      {"127.0.0.1", "0"},
  };
  for (const auto& [server, port] : cases) {
    s.Mailserver = server;
    s.MailPort = port;
    s.From = "Ime <a@x.hr>";
    testsupport::BoxRecorder boxes;
    DWORD start = GetTickCount();
    EXPECT_FALSE(Send()) << server << ":" << port;
    EXPECT_LT(GetTickCount() - start, 5000u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Ne mogu se spojiti na:" + server);
    EXPECT_EQ(s.From, "Ime <a@x.hr>") << "no cleaning before a session";
  }
}

TEST_F(Mail, ProbeFailureSendsNothingAndShowsNothing) {
  mail::SetProbeHost({"127.0.0.1", peers::ClosedPort()});
  EXPECT_FALSE(Send());
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_FALSE(Events().Has("ehlo"));
  EXPECT_NE(testsupport::ReadFile(dir_ / "Log_050325.html").find("nema internet veze"),
            std::string::npos);
}

// ---- the test mail ----

mail::MailPage Page(int smtpPort) {
  return {" 127.0.0.1 ", std::to_string(smtpPort), "", "", " Test <test@firma.hr> ",
          " admin@firma.hr ", " Izvješće DD.MM.GG ", " 123 "};
}

TEST_F(Mail, TestMailTakesThePageAndIsSent) {
  settings::Settings() = settings::BackupSettings{};
  mail::TESTMAIL(Page(peer_->Port("smtp")), report_);

  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].kind, "MSGBOX");
  EXPECT_EQ(boxes_.boxes()[0].title, "");
  EXPECT_EQ(boxes_.boxes()[0].text, "Test mail je poslan");
  EXPECT_EQ(boxes_.boxes()[0].flags, kPlainFlags);

  Record m = Mails().at(0);
  EXPECT_EQ(m.Get("mail_from"), "test@firma.hr");
  EXPECT_EQ(m.All("rcpt"), std::vector<std::string>{"admin@firma.hr"});
  EXPECT_EQ(m.Get("header:Subject"), "Izvješće 05.03.25");
  EXPECT_EQ(m.Get("header:X-Priority"), "3 (Normal)");
  EXPECT_NE(m.Get("body").find("Test mail je uspje&#353;no poslan.\r\n</span>&nbsp;</p>"),
            std::string::npos);
  EXPECT_FALSE(m.Has("attachment_name"));

  const settings::BackupSettings& s = settings::Settings();
  EXPECT_EQ(s.Mailserver, "127.0.0.1");
  EXPECT_EQ(s.Subject, "Izvješće DD.MM.GG");
  EXPECT_EQ(s.Trelvanka, "123");
  EXPECT_EQ(s.From, "test@firma.hr");
  EXPECT_EQ(s.To, "admin@firma.hr,");
}

TEST_F(Mail, TestMailChecksInOrder) {
  struct Case {
    mail::MailPage page;
    const char* box;
  };
  mail::MailPage full = Page(peer_->Port("smtp"));
  Case cases[] = {{full, "Nije upisan mail server!"},
                  {full, "Nije upisana adresa pošiljatelja!"},
                  {full, "Nije upisana adresa primatelja!"},
                  {full, "Nije upisan naslov poruke!"}};
  cases[0].page.server = "  ";
  cases[0].page.from = "";  // only the first failing check speaks
  cases[1].page.from = " ";
  cases[1].page.to = "";
  cases[2].page.to = "";
  cases[3].page.subject = "";
  for (const Case& c : cases) {
    testsupport::BoxRecorder boxes;
    mail::TESTMAIL(c.page, report_);
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.box;
    EXPECT_EQ(boxes.boxes()[0].text, c.box);
    EXPECT_EQ(boxes.boxes()[0].flags, kPlainFlags);
  }
  EXPECT_FALSE(Events().Has("ehlo"));
}

TEST_F(Mail, TestMailFailuresShowOnlyTheirOwnBox) {
  mail::MailPage page = Page(peer_->Port("smtp"));
  page.user = "backup";
  page.pass = "kriva";
  mail::TESTMAIL(page, report_);
  EXPECT_EQ(OnlyTimedBox().substr(0, 38), "Greška prilikom prijave na mail server");

}

// The person who pressed "Test mail" hears that there is no connection, and where it was
// looked for; the report mail of a run stays silent about it (ProbeFailure... above).
TEST_F(Mail, TestMailWithoutAConnectionSaysSoAndNamesTheHost) {
  const int closed = peers::ClosedPort();
  mail::SetProbeHost({"127.0.0.1", closed});
  testsupport::BoxRecorder boxes;
  mail::TESTMAIL(Page(peer_->Port("smtp")), report_);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "MSGBOX");
  EXPECT_EQ(boxes.boxes()[0].flags, kPlainFlags);
  EXPECT_NE(boxes.boxes()[0].text.find("Nema internet veze"), std::string::npos);
  EXPECT_NE(boxes.boxes()[0].text.find("127.0.0.1:" + std::to_string(closed)), std::string::npos)
      << boxes.boxes()[0].text;
  EXPECT_FALSE(Events().Has("ehlo"));
}

// Without a connection the test mail notes it in the day's report the run would write: a
// name the run refuses puts it under the run's short name in the target, never beside it.
TEST_F(Mail, TestMailWithoutAConnectionWritesOnlyInsideTheTarget) {
  mail::SetProbeHost({"127.0.0.1", peers::ClosedPort()});
  struct Case {
    const char* name;
    const char* report;  // in the target
  };
  for (const Case& c : {Case{"..\\canary", "canary.html"}, Case{"x\" & rem \"", "Backup.html"},
                        Case{"Backup_DDMMGG\\", "Backup.html"}, Case{"..\\..\\NUL", "Backup.html"}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string target = dir / "target";
    ASSERT_TRUE(CreateDirectoryW(kit::Wide(target).c_str(), nullptr));
    testsupport::WriteFile(dir / "canary.html", "not ours");
    testsupport::BoxRecorder boxes;
    mail::TESTMAIL(Page(peer_->Port("smtp")), {target, c.name});
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("Nema internet veze"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(dir / "canary.html"), "not ours");
    EXPECT_NE(testsupport::ReadFile(target + "\\" + c.report).find("nema internet veze"), std::string::npos);
    // The target and the file that was there; nothing else beside it, nothing else in it.
    EXPECT_EQ(testsupport::Entries(dir.path()), (std::set<std::string>{"canary.html", "target"}));
    EXPECT_EQ(testsupport::Entries(target), std::set<std::string>{c.report});
  }
  EXPECT_FALSE(Events().Has("ehlo"));
}

// A server that takes the connection and never answers: while the test mail waits for it,
// window events run (here a window timer ticks), and a second "Test mail" from inside the
// wait does nothing. The wait still ends at its limit with the connect box.
TEST_F(Mail, TestMailWaitingForASilentServerLetsWindowEventsRun) {
  int ticks = 0;
  bool nested = false;
  kit::WindowDef w;
  w.name = "cekanje";
  w.timers.push_back({"tick", 20, true, [&] {
                        ++ticks;
                        if (nested) return;
                        nested = true;
                        mail::TESTMAIL(Page(peer_->Port("smtp")), report_);
                      }});
  ASSERT_TRUE(kit::DefineWindow(w));
  DWORD start = GetTickCount();
  mail::MailPage page = Page(peer_->Port("silent"));
  mail::TESTMAIL(page, report_);
  DWORD took = GetTickCount() - start;
  kit::Release("cekanje");
  kit::DoEvents();
  EXPECT_GE(took, 900u);  // the reply limit of 1 s
  EXPECT_LT(took, 5000u);
  EXPECT_TRUE(nested);
  EXPECT_GE(ticks, 5) << "no window event ran while the server was waited for";
  EXPECT_EQ(OnlyTimedBox(), "Ne mogu se spojiti na:127.0.0.1");
  EXPECT_TRUE(Mails().empty()) << "the second click sent a mail";
}

}  // namespace
