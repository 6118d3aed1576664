// The connectivity probe and its note in the day's report.
#include <gtest/gtest.h>

#include "mail/mail.h"
#include "peer.h"
#include "reporting/reporting.h"
#include "testsupport.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;

// The fixed clock time for every test; both the note's date and time and the day's file name come
// from it.
const kit::DateTime kMar5{2025, 3, 5, 23, 59, 58, 3};
const std::string kNote =
    "<p class=\"blue\">Datum: 05.03.25  Vrijeme: 23:59:58</p><BR>\r\n"
    "KDX Backup verzija: 1.83<BR>\r\n"
    "Podešeno je slanje mailova ali trenutno nema internet veze.<BR>\r\n";

class Probe : public ::testing::Test {
 protected:
  // One HTTP peer serves the whole suite; each test only chooses whether the probe points at it.
  static void SetUpTestSuite() { peer_ = new peers::Peer("http_peer.py"); }
  static void TearDownTestSuite() { delete peer_; }
  void SetUp() override {
    ASSERT_TRUE(peer_->Started());
    mail::SetTimeouts({1000, 1000});
    // With no run report open, the note goes to the day's report unless a test opens a run report
    // itself.
    reporting::HTMARCH = 0;
  }
  void TearDown() override { reporting::HTMARCH = 0; }
  // The probe reaches either the peer's http port or a loopback port that refuses the connection
  // at once.
  void Reachable(bool yes) {
    mail::SetProbeHost({"127.0.0.1", yes ? peer_->Port("http") : peers::ClosedPort()});
  }
  // Patterns in both boxes, as the user types them, blanks included.
  mail::DayReport Report() const { return {" " + dir_.path() + " ", " Log_DDMMGG "}; }
  // The pattern Log_DDMMGG with 5 March 2025 expands to Log_050325.
  std::string ReportFile() const { return dir_ / "Log_050325.html"; }

  static inline peers::Peer* peer_ = nullptr;
  testsupport::TempDir dir_;
  testsupport::FixedClock clock_{kMar5};
  testsupport::BoxRecorder boxes_;
};

TEST_F(Probe, DayReportPathTrimsAndExpands) {
  EXPECT_EQ(mail::DayReportPath(Report()), ReportFile());
}

// A reachable host writes nothing: no report is created, and an existing one keeps its text.
TEST_F(Probe, ConnectionLeavesTheReportAlone) {
  Reachable(true);
  EXPECT_TRUE(mail::ISINTERNET(Report()));
  EXPECT_FALSE(FileExists(ReportFile()));
  testsupport::WriteFile(ReportFile(), "done");
  EXPECT_TRUE(mail::ISINTERNET(Report()));
  EXPECT_EQ(ReadFile(ReportFile()), "done");
  EXPECT_TRUE(boxes_.boxes().empty());
}

// With no file yet, a whole report is written: head, rule, note and end.
TEST_F(Probe, NoReportYetCreatesOneWithTheNote) {
  Reachable(false);
  EXPECT_FALSE(mail::ISINTERNET(Report()));
  EXPECT_EQ(ReadFile(ReportFile()),
            reporting::ReportHead("KDX Backup log file <br>") + "<HR>\r\n" + kNote +
                "</BODY></HTML>");
  EXPECT_TRUE(boxes_.boxes().empty());
}

// The existing end marker stays in place; the note and a fresh end follow it.
TEST_F(Probe, CompleteReportGetsTheNoteAfterItsEnd) {
  Reachable(false);
  const std::string earlier = "head<BR>\r\n</BODY></HTML>";
  testsupport::WriteFile(ReportFile(), earlier);
  EXPECT_FALSE(mail::ISINTERNET(Report()));
  EXPECT_EQ(ReadFile(ReportFile()), earlier + kNote + "</BODY></HTML>");
}

// With a run report open, the note goes into it without an end, so later lines still follow in the
// same file, and no day's report is made.
TEST_F(Probe, OpenRunReportTakesTheNoteAndStaysOpen) {
  Reachable(false);
  std::string runReport = dir_ / "run.html";
  reporting::HTMARCH = reporting::HTML_INI(runReport, "run");
  ASSERT_GT(reporting::HTMARCH, 0);
  EXPECT_FALSE(mail::ISINTERNET(Report()));
  reporting::HTML_LINETEXT(reporting::HTMARCH, "after");
  reporting::HTML_END(reporting::HTMARCH);
  EXPECT_EQ(ReadFile(runReport),
            reporting::ReportHead("run") + kNote + "after<BR>\r\n</BODY></HTML>");
  EXPECT_FALSE(FileExists(ReportFile()));
}

// After the run's report has ended (or was closed), its number names nothing: the note goes
// into the day's report at its end, as when no run is open.
TEST_F(Probe, EndedRunReportLeavesTheNoteToTheDayReport) {
  Reachable(false);
  // Ending and closing are both checked, since either one must reset HTMARCH to 0.
  for (bool end : {true, false}) {
    SCOPED_TRACE(end ? "ended" : "closed");
    std::string runReport = dir_ / "Log_050325.html";
    reporting::HTMARCH = reporting::HTML_INI(runReport, "run");
    const int ended = reporting::HTMARCH;
    if (end)
      reporting::HTML_END(reporting::HTMARCH);
    else
      reporting::HTML_CLOSE(reporting::HTMARCH);
    EXPECT_EQ(reporting::HTMARCH, 0);
    EXPECT_FALSE(reporting::HTML_ISOPEN(ended));
    const std::string before = ReadFile(runReport);
    EXPECT_FALSE(mail::ISINTERNET(Report()));
    EXPECT_EQ(ReadFile(runReport), before + kNote + "</BODY></HTML>");
    // A report opened later never gets the old number.
    int next = reporting::HTML_INI(dir_ / "next.html", "next");
    EXPECT_NE(next, ended);
    reporting::HTML_CLOSE(next);
  }
}

// A target folder that does not exist is not created, and the probe still reports no connection.
TEST_F(Probe, MissingTargetFolderWritesNothing) {
  Reachable(false);
  mail::DayReport missing{dir_ / "no such folder", "Log_DDMMGG"};
  EXPECT_FALSE(mail::ISINTERNET(missing));
  EXPECT_FALSE(FileExists(dir_ / "no such folder"));
}

// A host name that does not resolve counts as no connection, so the note is still written.
TEST_F(Probe, UnknownHostIsNoConnection) {
  mail::SetProbeHost({"no-such-host.invalid", 80});
  EXPECT_FALSE(mail::ISINTERNET(Report()));
  EXPECT_TRUE(FileExists(ReportFile()));
}

}  // namespace
