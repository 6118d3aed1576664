// Runs that the scheduler tick, a week day, the copy mode, the Start button and the exit
// shape: backup.exe left running in its program folder while the tests watch it.
#include <gtest/gtest.h>

#include <algorithm>

#include "findwindow.h"
#include "kit/text.h"
#include "programdir.h"

using e2e::ProgramDir;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Archive(const ProgramDir& p) { return p.Target() + "\\Backup_" + e2e::kDate + ".rar"; }
std::string Report(const ProgramDir& p) { return p.Target() + "\\Backup_" + e2e::kDate + ".html"; }

// Answers boxes until `done` holds or the program ends; false after `ms`.
template <typename Done>
bool WatchUntil(ProgramDir& p, e2e::Outcome& seen, Done done, DWORD ms = 40000) {
  for (ULONGLONG until = GetTickCount64() + ms; GetTickCount64() < until;) {
    if (done()) return true;
    if (!p.Poll(seen)) return done();
  }
  return false;
}

// True when the program ends by itself within `ms`, answering boxes meanwhile.
bool EndsWithin(ProgramDir& p, e2e::Outcome& seen, DWORD ms) {
  for (ULONGLONG until = GetTickCount64() + ms; GetTickCount64() < until;)
    if (!p.Poll(seen)) return true;
  return false;
}

}  // namespace

// The tick at the set minute starts a run in the program's own process (a visible program
// or the service's hidden one), and the program stays up after it.
TEST(Scheduled, TickRunsTheBackupAtTheSetMinuteAndTheProgramStaysUp) {
  for (const char* word : {"AUTOSTART", "HIDE"}) {
    SCOPED_TRACE(word);
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
    p.WriteIni({{"AutoBackup", "D"}, {"Sati", "10"}, {"Minute", "01"}});
    // The first tick comes 10 s after the start; the clock goes 8 times as fast from
    // 10:00:20, so that tick falls at about 10:01:40.
    ASSERT_TRUE(p.Start(word, {{"BACKUP_TEST_CLOCK", "2026-03-04 10:00:20*8"}}));
    e2e::Outcome seen;
    ASSERT_TRUE(WatchUntil(p, seen, [&] { return p.LogHas("[kraj rada]"); }));
    std::string report = e2e::Text(Report(p));
    EXPECT_TRUE(Has(report, "Automatski backup pokrenut u 10:01:00 sati.")) << report;
    EXPECT_FALSE(e2e::ArchiveNames(Archive(p)).empty());
    EXPECT_TRUE(seen.boxes.empty());
    // The run waits out its minute, re-arms and the program goes on; a second tick in the
    // same minute starts nothing.
    Sleep(3000);
    EXPECT_TRUE(p.Poll(seen)) << "the program ended";
    std::vector<std::string> log = p.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "[kraj rada]"), 1);
    p.Stop();
  }
}

// A scheduled run on a day outside the run days: no archive, the log says why, and the
// day's report holds only its head.
TEST(Scheduled, DayOutsideTheRunDaysIsSkipped) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({{"AutoBackup", "D"}, {"Sati", "10"}, {"Minute", "01"}, {"DaniPokreni", "26"}});
  ASSERT_TRUE(p.Start("HIDE", {{"BACKUP_TEST_CLOCK", "2026-03-04 10:00:20*8"}}));
  e2e::Outcome seen;
  const std::string skipped = "Backup se ne radi. Dan:Srijeda Dani za backup:Ponedjeljak,Petak";
  ASSERT_TRUE(WatchUntil(p, seen, [&] { return p.LogHas(skipped); }));
  Sleep(500);
  EXPECT_FALSE(testsupport::FileExists(Archive(p)));
  std::string report = e2e::Text(Report(p));
  EXPECT_TRUE(Has(report, "<HR>")) << report;
  EXPECT_FALSE(Has(report, "Datum:")) << report;
  EXPECT_TRUE(p.Poll(seen));
  p.Stop();
}

TEST(CopyRun, CopiesEveryScannedFileUnderItsPathAndSaysSo) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"},
                {"Firma\\upute.txt", "excluded from archives, not from copies"},
                {"Firma\\Računi\\čćž.doc", "croatian"},
                {"Firma\\GD_2019\\davno.doc", "too old a year"}});
  p.WriteIni({{"Kopiranje", "D"}, {"BrisiGD", "D"}, {"BrisiGDkoliko", "3"}});
  e2e::Outcome out = p.Run("START");
  ASSERT_EQ(out.exitCode, 0);
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].text, "Kopiranje završeno.\r\n");
  const std::string below = p.Target() + "\\" + p.Source().substr(3);
  for (const char* f : {"Firma\\Promet.dbf", "Firma\\upute.txt", "Firma\\Računi\\čćž.doc"})
    EXPECT_TRUE(testsupport::FileExists(below + "\\" + f)) << f;
  EXPECT_FALSE(testsupport::FileExists(below + "\\Firma\\GD_2019\\davno.doc"));
  std::string report = e2e::Text(Report(p));
  for (const char* line : {"Početak KOPIRANJA podataka", " Pokrećem kopiranje podataka", " Završeno kopiranje podataka",
                           "</BODY></HTML>"})
    EXPECT_TRUE(Has(report, line)) << line;
  EXPECT_FALSE(Has(report, "Bilo je grešaka"));
  EXPECT_FALSE(testsupport::FileExists(Archive(p)));
}

// A copy run on a day whose archive run left its archive and report in the target: the
// report still describes that archive, so the copy's lines follow it; without the archive
// the copy run's report replaces the day's as before.
TEST(CopyRun, TheDaysReportOfAnArchiveStillThereIsKept) {
  for (bool archive : {true, false}) {
    SCOPED_TRACE(archive ? "archive in the target" : "no archive");
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
    p.WriteIni({{"Kopiranje", "D"}});
    CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
    if (archive) testsupport::WriteFile(Archive(p), "the day's archive");
    testsupport::WriteFile(Report(p), "<p>archive run</p>");
    ASSERT_EQ(p.Run("START").exitCode, 0);
    const std::string report = e2e::Text(Report(p));
    EXPECT_EQ(report.rfind("<p>archive run</p>", 0) == 0, archive) << report;
    EXPECT_TRUE(Has(report, "Početak KOPIRANJA podataka")) << report;
    if (archive) {
      EXPECT_EQ(testsupport::ReadFile(Archive(p)), "the day's archive");
    }
  }
}

// A run from the Start button ends with its box; while a run lasts, the close box does not
// end the program but says so; afterwards it does.
TEST(StartButton, RunEndsWithItsBoxAndTheProgramEndsOnlyAfterTheRun) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({});
  // The stand-in hangs; the watchdog's two hours pass in a minute, and the lister's half
  // hour after it in 15 s (a faster clock ends the lister before a loaded machine has
  // started its batch, and with no listing the run ends early).
  p.StandinControls("[winrar]\r\nhang=1\r\n");
  ASSERT_TRUE(p.Start("", {{"BACKUP_TEST_CLOCK", "2026-03-04 10:00:00*120"}}));
  e2e::Outcome seen;
  HWND win1 = nullptr;
  ASSERT_TRUE(WatchUntil(p, seen, [&] { return (win1 = testsupport::VisibleWindow(p.pid(), nullptr, L"KDX Backup podataka")) != nullptr; }));
  HWND start = testsupport::ChildWithText(win1, L"Start");
  ASSERT_NE(start, nullptr);
  PostMessageW(start, BM_CLICK, 0, 0);
  ASSERT_TRUE(WatchUntil(p, seen, [&] { return testsupport::VisibleWindow(p.pid(), nullptr, L"Backup...") != nullptr; }));
  ASSERT_TRUE(WatchUntil(p, seen, [&] { return p.LogHas("Winrar radi .. čekam da se zavrsi pakiranje"); }));
  PostMessageW(win1, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WatchUntil(p, seen, [&] {
    return std::any_of(seen.boxes.begin(), seen.boxes.end(),
                       [](const e2e::Box& b) { return Has(b.text, "Backup je u tijeku."); });
  }));
  ASSERT_TRUE(WatchUntil(p, seen, [&] { return p.LogHas("[kraj rada]"); }, 180000));
  EXPECT_TRUE(p.LogHas("Winrar je radio više od 2 sata. (Ugašen)"));
  EXPECT_TRUE(std::any_of(seen.boxes.begin(), seen.boxes.end(), [](const e2e::Box& b) {
    return b.title == "Poruka" && Has(b.text, "Backup je završen ali NIJE KOMPLETAN.");
  }));
  // Re-armed: the Start button is back; now the close box ends the program.
  ASSERT_TRUE(WatchUntil(p, seen, [&] { return IsWindowEnabled(start) && testsupport::ChildWithText(win1, L"Start"); }));
  PostMessageW(win1, WM_CLOSE, 0, 0);
  ASSERT_TRUE(EndsWithin(p, seen, 15000));
  EXPECT_EQ(p.Stop(), 0);
}

// Two programs of one folder (the service's and a person's) at the same time: the second
// run leaves the folder's work files and archive to the first and says so in backup.log,
// whose lines of the first run the second start keeps and follows.
TEST(OneFolder, SecondRunSkipsWhileTheFirstLasts) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({});
  p.StandinControls("[winrar]\r\nhang=1\r\n");
  // The watchdog's two hours in a minute (as in the Start button's run above).
  const std::map<std::string, std::string> fast = {{"BACKUP_TEST_CLOCK", "2026-03-04 10:00:00*120"}};
  ASSERT_TRUE(p.Start("START", fast));
  e2e::Outcome seen;
  ASSERT_TRUE(WatchUntil(p, seen, [&] { return p.LogHas("Winrar radi .. čekam da se zavrsi pakiranje"); }));
  const std::vector<std::string> before = p.Log();
  PROCESS_INFORMATION second{};
  ASSERT_TRUE(p.StartAnother("START", fast, second));
  EXPECT_EQ(WaitForSingleObject(second.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(second.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(second.hProcess);
  CloseHandle(second.hThread);
  std::vector<std::string> log = p.Log();
  ASSERT_GE(log.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), log.begin())) << "the first run's lines stay";
  const auto secondStart = std::find(log.begin() + before.size(), log.end(), "Početak programa");
  ASSERT_NE(secondStart, log.end());
  EXPECT_NE(std::find(secondStart, log.end(), "backup.log se ne briše: u direktoriju " + p.path() +
                                                   " već radi drugi backup."),
            log.end());
  EXPECT_NE(std::find(secondStart, log.end(), "Backup (START) se ne pokreće: u direktoriju " + p.path() +
                                                   " već radi drugi backup."),
            log.end());
  // The first run goes on to its end (its watchdog ends the hanging stand-in).
  ASSERT_TRUE(EndsWithin(p, seen, 180000));
  EXPECT_TRUE(p.LogHas("Winrar je radio više od 2 sata. (Ugašen)"));
  EXPECT_TRUE(p.LogHas("[kraj rada]")) << testsupport::ReadFile(p / "backup.log");
}

// No archiver in the program folder: the run ends early, closes its report and gives the
// scheduler back (a START program ends; the service's program keeps its schedule).
TEST(EarlyEnd, MissingArchiverEndsTheRunAndKeepsTheProgramGoing) {
  for (const char* word : {"START", "HIDE"}) {
    SCOPED_TRACE(word);
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
    p.WriteIni({{"AutoBackup", "D"}, {"Sati", "10"}, {"Minute", "01"}});
    DeleteFileW(kit::Wide(p / "winrar.exe").c_str());
    ASSERT_TRUE(p.Start(word, {{"BACKUP_TEST_CLOCK", "2026-03-04 10:00:20*8"}}));
    e2e::Outcome seen;
    const std::string missing = "WinRAR NE postoji u " + p / "winrar.exe";
    ASSERT_TRUE(WatchUntil(p, seen, [&] { return p.LogHas(missing) && !seen.boxes.empty(); }));
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0].text, "WinRar.exe ne postoji u direktoriju " + p.path());
    if (std::string(word) == "START") {
      EXPECT_TRUE(EndsWithin(p, seen, 15000));
      EXPECT_EQ(p.Stop(), 0);
    } else {
      // Past the minute the program is still there, and the report is no longer held.
      Sleep(4000);
      EXPECT_TRUE(p.Poll(seen));
      EXPECT_TRUE(DeleteFileW(kit::Wide(Report(p)).c_str()));
      p.Stop();
    }
  }
}

// Power-off after a scheduled run, through the seam that stands for Windows: accepted, the
// program ends there; refused, the run goes on to re-arm and the program stays.
TEST(Scheduled, PowerOffEndsTheProgramOnlyWhenWindowsTakesIt) {
  for (const char* answer : {"accept", "refuse"}) {
    SCOPED_TRACE(answer);
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
    p.WriteIni({{"AutoBackup", "D"}, {"Sati", "10"}, {"Minute", "01"}, {"Gasenje", "D"}});
    ASSERT_TRUE(p.Start("HIDE", {{"BACKUP_TEST_CLOCK", "2026-03-04 10:00:20*8"}, {"BACKUP_TEST_POWEROFF", answer}}));
    e2e::Outcome seen;
    ASSERT_TRUE(WatchUntil(p, seen, [&] { return p.LogHas("Isključujem računalo ."); }));
    const bool accept = std::string(answer) == "accept";
    EXPECT_EQ(EndsWithin(p, seen, 5000), accept);
    EXPECT_TRUE(p.LogHas(std::string("EXITWINDOWSEX(13, 0) ") + (accept ? "prihvaćen" : "odbijen") + " (test)"));
    EXPECT_TRUE(seen.boxes.empty());
    EXPECT_EQ(p.Stop(), accept ? 0 : -1);
  }
}
