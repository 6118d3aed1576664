// The result notice and the HTTP client against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <windows.h>

#include "mail/mail.h"
#include "peer.h"
#include "reporting/reporting.h"
#include "settings/settings.h"
#include "testsupport.h"

namespace {

// One peer server serves the whole suite; each test clears its records, resets its configuration
// and reply, points both hosts at it, resets the settings and notes the size of backup.log, so
// that LogLines reads only what this test wrote.
class Notice : public ::testing::Test {
 protected:
  // If the peer fails to start, the assertion in SetUp fails each test in turn.
  static void SetUpTestSuite() { peer_ = new peers::Peer("http_peer.py"); }
  static void TearDownTestSuite() { delete peer_; }

  void SetUp() override {
    ASSERT_TRUE(peer_->Started());
    peer_->Clear();
    peer_->Configure("");
    peer_->WriteFile("reply", "HTTP/1.0 200 OK\r\n\r\n<BACKUP>DA");
    mail::SetTimeouts({1000, 1000});
    mail::SetProbeHost({"127.0.0.1", peer_->Port("http")});
    mail::SetUpdateHost({"127.0.0.1", peer_->Port("http")});
    reporting::HTMARCH = 0;
    settings::Settings() = settings::BackupSettings{};
    settings::Settings().Trelvanka = "123";
    // A missing log gives a negative size; starting at 0 then reads the whole file once it exists.
    logStart_ = testsupport::FileSize(log_);
    if (logStart_ < 0) logStart_ = 0;
  }

  // The requests since the last Clear(); the probe's connections, which send nothing,
  // are left out.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    // The probe connects and sends nothing, so its records have an empty request and are skipped.
    for (const peers::Record& r : peer_->Records("requests", "request")) {
      if (!r.Get("request").empty()) out.push_back(r.Get("request"));
    }
    return out;
  }
  // What this test wrote to backup.log: the text of each line after its time stamp.
  std::vector<std::string> LogLines() const {
    std::string text = testsupport::ReadFile(log_).substr(static_cast<size_t>(logStart_));
    std::vector<std::string> out;
    size_t at = 0;
    // Each log line ends in a tab and CR LF, hence end + 3.
    for (size_t end; (end = text.find("\t\r\n", at)) != std::string::npos; at = end + 3)
      out.push_back(text.substr(at + 20, end - at - 20));  // "dd.mm.yy hh:mm:ss : "
    return out;
  }
  bool Download(int result = 1, bool showError = false) {
    return mail::DOWNLOAD(report_, showError, result);
  }

  static inline peers::Peer* peer_ = nullptr;
  testsupport::TempDir dir_;
  // Built after dir_ because members are initialized in declaration order, and dir_ is declared
  // first.
  mail::DayReport report_{dir_.path(), "Log_DDMMGG"};
  std::string log_ = settings::ProgramFolder() + "\\backup.log";
  long long logStart_ = 0;
  testsupport::BoxRecorder boxes_;
};

TEST_F(Notice, RequestLineAndLog) {
  peer_->WriteFile("reply", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<BACKUP>DA");
  // Result 2 is sent as the letter P, as the request below shows.
  EXPECT_TRUE(Download(2));
  EXPECT_EQ(Requests(),
            std::vector<std::string>{"GET /cgi-bin/bcksend.cgi?123&P HTTP/1.0\r\n\r\n"});
  std::string port = std::to_string(peer_->Port("http"));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "Spajam se na server 127.0.0.1 port " + port,
                            "Spojen",
                            "Saljem upit: GET /cgi-bin/bcksend.cgi?123&P HTTP/1.0",
                            "Poslan upit",
                            "Cekam http odgovor",
                            "Primljen http:HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                            "<BACKUP>DA",
                        }));
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(Notice, ResultLetters) {
  // Clearing before each run makes at(0) the request of this run.
  for (auto [result, letter] : {std::pair{1, "D"}, {2, "P"}, {3, "N"}}) {
    peer_->Clear();
    Download(result);
    EXPECT_EQ(Requests().at(0),
              std::string("GET /cgi-bin/bcksend.cgi?123&") + letter + " HTTP/1.0\r\n\r\n");
  }
}

// Whatever the client number holds, the request keeps its one line and its query.
TEST_F(Notice, ClientNumberCannotChangeTheRequest) {
  // Blanks, &, ?, CR LF, :, %, /, # and a non-ASCII letter are each percent-encoded, the letter as
  // a single byte, so no header or second query can be added.
  settings::Settings().Trelvanka = "1 2&?\r\nX:%/#č";
  Download(3);
  EXPECT_EQ(Requests().at(0),
            "GET /cgi-bin/bcksend.cgi?1%202%26%3F%0D%0AX%3A%25%2F%23%E8&N HTTP/1.0\r\n\r\n");
}

TEST_F(Notice, ReplyTest) {
  std::string bigLate = std::string(900, 'x') + "<BACKUP>DA" + std::string(1090, 'y');
  std::string bigEarly = std::string(795, 'x') + "<BACKUP>DA" + std::string(1200, 'y');
  // The cases accept blanks or a lone LF between the tag and DA and blanks after it, but not CR
  // LF; only the first tag counts, and it must lie within the first 800 bytes.
  struct Case {
    const char* name;
    std::string reply;
    bool yes;
  } cases[] = {
      {"tag then DA at the end", "HTTP/1.0 200 OK\r\n\r\n<BACKUP>DA", true},
      {"two blanks before DA", "<BACKUP>  DA", true},
      {"CR LF and a tab before DA", "<BACKUP>\r\n\tDA...", false},
      {"LF before DA", "<BACKUP>\nDA", true},
      {"DA and two blanks", "<BACKUP>DA  ", true},
      {"DA then CR LF", "<BACKUP>DA\r\n", false},
      {"NE", "<BACKUP>NE", false},
      {"closing tag", "<BACKUP>DA</BACKUP>", false},
      {"no tag", "HTTP/1.0 200 OK\r\n\r\nDA DA DA", false},
      {"lower case", "<backup>DA", false},
      {"only the first tag counts", "<BACKUP>NE <BACKUP>DA", false},
      {"empty reply", "", false},
      {"tag beyond 800 bytes", bigLate, false},
      {"tag at the edge of 800 bytes", bigEarly, false},
      {"tag within 800 bytes", std::string(780, 'x') + "<BACKUP>DA  " + std::string(900, 'y'),
       true},
  };
  for (const Case& c : cases) {
    peer_->WriteFile("reply", c.reply);
    EXPECT_EQ(Download(), c.yes) << c.name;
  }
}

TEST_F(Notice, ReceivedTextIsTheFirst800Bytes) {
  std::string reply = std::string(900, 'x') + "<BACKUP>DA" + std::string(1090, 'y');
  peer_->WriteFile("reply", reply);
  EXPECT_FALSE(Download());
  // The log records exactly the first 800 bytes, cut before the tag at byte 900.
  EXPECT_EQ(LogLines().back(), "Primljen http:" + reply.substr(0, 800));
}

TEST_F(Notice, ProbeFailureIsQuiet) {
  // With the probe's port closed the call fails before anything is logged, sent or shown, even
  // though showError is true.
  mail::SetProbeHost({"127.0.0.1", peers::ClosedPort()});
  EXPECT_FALSE(Download(1, true));
  EXPECT_TRUE(LogLines().empty());
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(Notice, ServerNotReachable) {
  int closed = peers::ClosedPort();
  mail::SetUpdateHost({"127.0.0.1", closed});
  EXPECT_FALSE(Download());
  EXPECT_EQ(LogLines(),
            std::vector<std::string>{"Spajam se na server 127.0.0.1 port " + std::to_string(closed)});
  EXPECT_TRUE(boxes_.boxes().empty());

  // Restarted here so LogLines reads only the second run, which shows a timed box of 10000 ms.
  logStart_ = testsupport::FileSize(log_);
  EXPECT_FALSE(Download(1, true));
  const std::string text = "Server trenutno nije dostupan!\r\n\r\nAdresa:127.0.0.1";
  EXPECT_EQ(LogLines().back(), text);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].kind, "TIMED");
  EXPECT_EQ(boxes_.boxes()[0].title, "Poruka");
  EXPECT_EQ(boxes_.boxes()[0].text, text);
  EXPECT_EQ(boxes_.boxes()[0].milliseconds, 10000u);
}

TEST_F(Notice, SilentServerTimesOut) {
  peer_->Configure("silent=1\n");
  // Must give up well within 5 s, and the log still records an empty reply.
  DWORD start = GetTickCount();
  EXPECT_FALSE(Download());
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_EQ(LogLines().back(), "Primljen http:");
}

// A server that sends a byte now and then: the whole exchange has one limit, not one per
// read, and backup.log says the reply did not come in time.
TEST_F(Notice, TrickledReplyEndsAtTheExchangeLimit) {
  peer_->Configure("trickle=1\n");
  const std::string whole = "HTTP/1.0 200 OK\r\n\r\n<BACKUP>DA";  // 30 bytes, 9 s
  peer_->WriteFile("reply", whole);
  EXPECT_FALSE(Download());
  std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 2u);
  // The second-to-last line reports the limit, and the last one holds only the bytes that came
  // before it.
  EXPECT_EQ(lines[lines.size() - 2], "Server nije poslao odgovor u 1 s");
  EXPECT_LT(lines.back().size(), ("Primljen http:" + whole).size());
  EXPECT_EQ(lines.back().find("Primljen http:HT"), 0u) << "some bytes came";
}

// One GET per connection, as the update's window shows it: connect, get, close.
mail::HttpReply Get(const mail::Endpoint& server, const std::string& path) {
  mail::HttpClient client;
  if (!client.Connect(server)) return {};
  mail::HttpReply reply = client.Get(path);
  // Close succeeds only after a successful connect; the refused client below returns false.
  EXPECT_TRUE(client.Close());
  return reply;
}

TEST_F(Notice, HttpClientSendsHostAndUserAgentAndReadsTheWholeReply) {
  std::string body(100000, 'b');
  body += "end";
  // The body is 100003 bytes, far more than one read; headers come back without the blank line
  // that ends them.
  peer_->WriteFile("reply", "HTTP/1.0 200 OK\r\nContent-Length: 100003\r\n\r\n" + body);
  mail::Endpoint server{"127.0.0.1", peer_->Port("http")};
  mail::HttpReply reply = Get(server, "/backup/version.txt");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.headers, "HTTP/1.0 200 OK\r\nContent-Length: 100003");
  EXPECT_EQ(reply.body, body);
  EXPECT_EQ(Requests().at(0), "GET /backup/version.txt HTTP/1.0\r\nHost: 127.0.0.1:" +
                                  std::to_string(server.port) + "\r\nUser-Agent: KDX Backup/" +
                                  settings::State().cVersion + "\r\n\r\n");

  peer_->Clear();
  // A path holding CR LF is refused before anything is sent: Requests stays empty after the Clear
  // above.
  EXPECT_FALSE(Get(server, "/a\r\nX: y").ok);
  mail::HttpClient refused;
  EXPECT_FALSE(refused.Connect({"127.0.0.1", peers::ClosedPort()}));
  EXPECT_FALSE(refused.Get("/").ok);
  EXPECT_FALSE(refused.Close());  // nothing was open
  EXPECT_TRUE(Requests().empty());

  // A reply the server never ends is no reply.
  peer_->Configure("silent=1\n");
  DWORD start = GetTickCount();
  EXPECT_FALSE(Get(server, "/").ok);
  EXPECT_LT(GetTickCount() - start, 5000u);

  // Nor one trickled past the exchange's limit, however short each wait.
  mail::SetTimeouts({1000, 1000, 1500});
  peer_->Configure("trickle=1\n");
  peer_->WriteFile("reply", "HTTP/1.0 200 OK\r\n\r\nbody");
  mail::HttpReply trickled = Get(server, "/");
  EXPECT_FALSE(trickled.ok);
  // raw keeps the bytes that did arrive even though the reply is not ok.
  EXPECT_EQ(trickled.raw.find("HT"), 0u);
}

}  // namespace
