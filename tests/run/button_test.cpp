// A run from the Start button inside this test program, with the kit's responder answering
// every box: the end box, the re-armed scheduler, and what a scheduler tick and "Izlaz iz
// programa" do while the run lasts. Pictures of win2 go to bin\screenshots.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "app/app.h"
#include "kit/kit.h"
#include "run/run.h"
#include "run/runlock.h"
#include "run/scan_walk.h"
#include "run/stages.h"
#include "screenshot.h"
#include "settings/settings.h"
#include "testsupport.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> LogFields(const std::string& log) {
  std::vector<std::string> fields;
  std::string text = testsupport::ReadFile(log);
  for (size_t at = 0, nl; (nl = text.find("\r\n", at)) != std::string::npos; at = nl + 2) {
    std::string line = text.substr(at, nl - at);
    size_t sep = line.find(" : ");
    fields.push_back(sep == std::string::npos ? line : line.substr(sep + 3, line.size() - sep - 4));
  }
  return fields;
}

void Shot(const char* name) {
  std::string folder = testsupport::ProgramFolder() + "\\screenshots";
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  kittest::SaveWindowPng(static_cast<HWND>(kit::Handle("win2")), folder + "\\" + name);
}

// A run lock that gives up sooner, for one test.
class Patience {
 public:
  explicit Patience(unsigned ms) : previous_(run::SetRunLockPatience(ms)) {}
  ~Patience() { run::SetRunLockPatience(previous_); }
  Patience(const Patience&) = delete;
  Patience& operator=(const Patience&) = delete;

 private:
  unsigned previous_;
};

// Another run of the folder in a thread of its own, as another program's would be: it holds
// the folder's run lock from its making until Release or its end.
class OtherRun {
 public:
  explicit OtherRun(const std::string& folder)
      : thread_([this, folder, released = release_.get_future()] {
          run::RunLock lock(folder);
          taken_.set_value(lock.Proceed());
          released.wait();
        }) {
    EXPECT_TRUE(taken_.get_future().get());
  }
  ~OtherRun() {
    Release();
    thread_.join();
  }
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;
  void Release() {
    if (!released_.exchange(true)) release_.set_value();
  }

 private:
  std::promise<void> release_;
  std::promise<bool> taken_;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

// Asked from a thread of its own: the calling thread's own lock is no other run's.
bool HeldByAnotherThread(const std::string& folder) {
  bool held = false;
  std::thread([&] { held = run::RunLockHeldElsewhere(folder); }).join();
  return held;
}

// The listing of one folder is denied while it lives (the walk's seam: Wine running as root
// lists every folder, whatever its rights say).
class DeniedListing {
 public:
  explicit DeniedListing(std::string folder) {
    run::data::SetListingFault([folder = std::move(folder)](const std::string& listed) {
      return listed == folder ? static_cast<unsigned long>(ERROR_ACCESS_DENIED) : 0ul;
    });
  }
  ~DeniedListing() { run::data::SetListingFault(nullptr); }
  DeniedListing(const DeniedListing&) = delete;
  DeniedListing& operator=(const DeniedListing&) = delete;
};

class StartButtonRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* exe : {"winrar.exe", "rar.exe"})
      CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\" + exe).c_str(), kit::Wide(dir_ / exe).c_str(), FALSE);
    testsupport::WriteFile(dir_ / "kdxbackup.chm", "help");
    CreateDirectoryW(kit::Wide(dir_ / "src").c_str(), nullptr);
    // Enough files for the scan to be seen.
    for (int i = 0; i < 1500; ++i) testsupport::WriteFile(dir_ / ("src\\f" + std::to_string(i) + ".doc"), "x");
    testsupport::WriteFile(dir_ / "src\\Promet.dbf", "dbf");
    testsupport::WriteFile(dir_ / "Backup.ini",
                           "[Main]\r\nDir1=" + dir_ / "src" + "\r\nOdrediste=" + dir_ / "target" +
                               "\r\nNazivbck=Backup_DDMMGG\r\nKopiranje=N\r\nGasenje=N\r\nZapisOK=N\r\n"
                               "Brisiext=txt\r\nBrisidir=temp\r\nAutoBackup=N\r\nSati=10\r\nMinute=00\r\n");
    settings::UseProgramFolder(dir_.path());
    settings::Settings() = settings::BackupSettings{};
    run::BindApp({[](bool lSave) { app::GETPARAM(lSave); }, app::ZAUSTAVI, app::POKRENI});
    app::BindRunLauncher([](const std::string& mode) { run::KRENI(mode); });
    if (!kit::IsDefined("Win1")) { ASSERT_TRUE(app::DefineWin1("")); }
    app::GETPARAM(false);
    kit::Show("Win1");
  }
  void TearDown() override {
    run::KillArchiver(dir_.path(), "winrar.exe");
    settings::UseProgramFolder("");
    app::BindRunLauncher(nullptr);
  }
  void Click() { SendMessageW(static_cast<HWND>(kit::Handle("Win1", "button1")), BM_CLICK, 0, 0); }
  std::vector<std::string> Log() const { return LogFields(dir_ / "backup.log"); }
  std::vector<kit::BoxRequest> Timed() const {
    std::vector<kit::BoxRequest> out;
    for (const kit::BoxRequest& b : boxes_.boxes())
      if (b.kind == "TIMED") out.push_back(b);
    return out;
  }

  testsupport::TempDir dir_{"C:\\e2e"};
  testsupport::FixedClock clock_{{2026, 3, 4, 10, 0, 0, 3}};
  testsupport::BoxRecorder boxes_;
};

TEST_F(StartButtonRun, GoodRunEndsWithItsBoxTidiesTheWorkFilesAndRearms) {
  Click();
  EXPECT_FALSE(run::RunActive());
  std::vector<kit::BoxRequest> timed = Timed();
  ASSERT_EQ(timed.size(), 1u);
  EXPECT_EQ(timed[0].title, "OK");
  EXPECT_EQ(timed[0].text, "Backup je ispravno završen.\r\n\r\nOva poruka će se zatvoriti za 10 sekundi");
  EXPECT_EQ(timed[0].milliseconds, 10000u);
  for (const char* f : {"winrar.end", "rar.end", "listfile.ooo", "outerr.ooo", "outlist.ooo"})
    EXPECT_FALSE(testsupport::FileExists(dir_ / f)) << f;
  EXPECT_TRUE(testsupport::FileExists(dir_ / "target\\Backup_040326.rar"));
  EXPECT_TRUE(kit::GetEnabled("Win1", "button1"));
  EXPECT_EQ(kit::GetCaption("Win1", "button1"), "Start");
  EXPECT_TRUE(kit::GetTimerEnabled("Win1", "Timer1"));
  std::string tip = kit::GetTrayTooltip("Win1");
  EXPECT_EQ(tip.rfind("KDX Backup v1.83\r\nBackup:04.03.26 10:00:", 0), 0u) << tip;
  EXPECT_LE(tip.size(), 127u);
  EXPECT_FALSE(kit::IsDefined("win2"));
}

// The folder's run lock held by another run (a thread of its own here, as another
// program's would be) for longer than a run keeps trying: the Start button starts nothing
// and says why in a box that closes itself, and the program stays as it was.
TEST_F(StartButtonRun, ARunOfAnotherProgramInTheFolderIsSaidInABox) {
  const Patience patience(200);
  {
    OtherRun other(dir_.path());
    EXPECT_TRUE(run::RunLockHeldElsewhere(dir_.path()));
    Click();
  }
  EXPECT_FALSE(run::RunLockHeldElsewhere(dir_.path()));

  const std::string why = "u direktoriju " + dir_.path() + " već radi drugi backup.";
  std::vector<kit::BoxRequest> timed = Timed();
  ASSERT_EQ(timed.size(), 1u);
  EXPECT_EQ(timed[0].title, "Poruka");
  EXPECT_EQ(timed[0].text.rfind("Backup se ne pokreće: " + why + "\r\n", 0), 0u) << timed[0].text;
  EXPECT_EQ(timed[0].milliseconds, 10000u);
  std::vector<std::string> log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "Backup () se ne pokreće: " + why), log.end());
  EXPECT_FALSE(testsupport::FileExists(dir_ / "target\\Backup_040326.html"));
  EXPECT_TRUE(kit::GetEnabled("Win1", "button1"));
  EXPECT_FALSE(kit::IsDefined("win2"));
}

// A lock held elsewhere for a moment (a start-up probe of another program takes it so) is
// waited out: the run made meanwhile proceeds and holds it. One held for longer than the
// run keeps trying makes the run refuse.
TEST(RunLock, ALockHeldElsewhereForAMomentIsWaitedOutAndALongerOneRefuses) {
  testsupport::TempDir dir("C:\\lock");
  {
    OtherRun other(dir.path());
    std::thread release([&] {
      Sleep(300);
      other.Release();
    });
    run::RunLock mine(dir.path());
    release.join();
    EXPECT_TRUE(mine.Proceed());
    EXPECT_TRUE(HeldByAnotherThread(dir.path()));
  }
  const Patience patience(300);
  OtherRun other(dir.path());
  run::RunLock mine(dir.path());
  EXPECT_FALSE(mine.Proceed());
}

// Start-up probes of another program over and over, as fast as they come: no run made
// meanwhile is refused.
TEST(RunLock, ProbesElsewhereNeverMakeARunRefuse) {
  testsupport::TempDir dir("C:\\lock");
  std::atomic<bool> stop{false};
  std::thread prober([&] {
    while (!stop) run::RunLockHeldElsewhere(dir.path());
  });
  int refused = 0;
  for (int i = 0; i < 200; ++i) {
    run::RunLock lock(dir.path());
    if (!lock.Proceed()) ++refused;
  }
  stop = true;
  prober.join();
  EXPECT_EQ(refused, 0);
}

TEST_F(StartButtonRun, TickAndExitDuringTheRunStartAndEndNothing) {
  testsupport::WriteFile(dir_ / "standin.ini", "[winrar]\r\nhang=1\r\n");
  static std::string logFile, folder;
  static bool scanShot, acted;
  logFile = dir_ / "backup.log";
  folder = dir_.path();
  scanShot = acted = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    if (!kit::IsDefined("win2") || !kit::IsVisible("win2")) return;
    if (!scanShot) {
      scanShot = true;
      Shot("win2_scan.png");
    }
    if (acted) return;
    std::vector<std::string> log = LogFields(logFile);
    if (std::find(log.begin(), log.end(), "Winrar radi .. čekam da se zavrsi pakiranje") == log.end()) return;
    if (!run::IMALIRAR(folder)) return;  // the hanging stand-in has started
    acted = true;
    kit::DoEvents();
    Shot("win2_packing.png");
    // The scheduler's minute has come and the tick runs: it must not start a second run.
    settings::Settings().AutoBackup = "D";
    kit::SetText("Win1", "Text11", "10");
    kit::SetText("Win1", "Text12", "00");
    app::TASKER("");
    app::IZLAZIZPROGRAMA();
    EXPECT_TRUE(kit::IsDefined("win2"));
    kit::AdvanceClock(7300);  // the watchdog's two hours
  });
  Click();
  KillTimer(nullptr, timer);
  settings::Settings().AutoBackup = "N";
  ASSERT_TRUE(acted);
  std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Pokrecem cStart.bat"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Winrar je radio više od 2 sata. (Ugašen)"), 1);
  std::vector<kit::BoxRequest> timed = Timed();
  ASSERT_GE(timed.size(), 2u);
  EXPECT_TRUE(Has(timed[0].text, "Backup je u tijeku.")) << timed[0].text;
  EXPECT_TRUE(Has(timed.back().text, "Backup je završen ali NIJE KOMPLETAN.")) << timed.back().text;
  EXPECT_TRUE(kit::IsDefined("Win1"));
  EXPECT_TRUE(kit::GetEnabled("Win1", "button1"));
}

}  // namespace

// A Start-button run that made no whole archive or missed a folder: its end box names the
// cause (the text about users still working is for files missing from the archive only);
// one that fell back to backup.tmp says where the archive went.
TEST_F(StartButtonRun, EndBoxNamesWhatWentWrong) {
  struct Case {
    const char* name;
    const char* standin;
    bool unwritableTarget;
    std::string title, has;
    std::string denied = "";  // a folder whose listing is denied
  };
  const std::string locked = dir_ / "src\\locked";
  const std::vector<Case> cases = {
      {"archiver error", "[winrar]\r\nexit=5\r\n", false, "Poruka",
       "Backup je završen ali NIJE KOMPLETAN.\r\n\r\nArhiver je završio s greškom (kod 5).\r\n\r\n"},
      {"target not reachable", "", true, "OK",
       "Backup NIJE ISPRAVAN.\r\n\r\nOdredište nije dostupno. Arhiva je spremljena u " + dir_ /
           "backup.tmp\\Backup_040326.rar.\r\n\r\n"},
      {"a folder below the source cannot be listed", "", false, "Poruka",
       "Backup je završen ali NIJE KOMPLETAN.\r\n\r\nDirektorij " + locked +
           " se ne može pročitati (greška 5).\r\n\r\n",
       locked},
  };
  CreateDirectoryW(kit::Wide(locked).c_str(), nullptr);
  testsupport::WriteFile(locked + "\\Promet.dbf", "dbf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteFile(dir_ / "standin.ini", c.standin);
    CreateDirectoryW(kit::Wide(dir_ / "target").c_str(), nullptr);
    if (c.unwritableTarget) CreateDirectoryW(kit::Wide(dir_ / "target\\zapisproba.txt").c_str(), nullptr);
    std::optional<DeniedListing> denied;
    if (!c.denied.empty()) denied.emplace(c.denied);
    Click();
    std::vector<kit::BoxRequest> timed = Timed();
    ASSERT_FALSE(timed.empty());
    EXPECT_EQ(timed.back().title, c.title)
        << testsupport::ReadFile(dir_ / (c.unwritableTarget ? "backup.tmp" : "target") + "\\Backup_040326.html");
    EXPECT_TRUE(Has(timed.back().text, c.has)) << timed.back().text;
    EXPECT_FALSE(Has(timed.back().text, "korisnici")) << timed.back().text;
    RemoveDirectoryW(kit::Wide(dir_ / "target\\zapisproba.txt").c_str());
  }
}

// What a copy run that went wrong shows: the copy's error box, and the red line `text` in
// `report` and in backup.log.
void ExpectCopyError(const std::vector<kit::BoxRequest>& timed, const std::string& report,
                     const std::vector<std::string>& log, const std::string& text) {
  ASSERT_FALSE(timed.empty());
  EXPECT_EQ(timed.back().text, "Kopiranje završeno.\r\nBilo je grešaka u kopiranju.");
  EXPECT_TRUE(Has(testsupport::ReadFile(report), "<font color=\"#CC0000\">" + text + "</font>"))
      << testsupport::ReadFile(report);
  EXPECT_NE(std::find(log.begin(), log.end(), text), log.end());
}

// Copy mode says a folder below the source that it could not list as the archive mode does
// (a red report line and a backup.log line), and its end box says the copy had errors.
TEST_F(StartButtonRun, CopyModeSaysAFolderItCouldNotList) {
  const std::string source = dir_ / "few";
  const std::string locked = source + "\\locked";
  CreateDirectoryW(kit::Wide(source).c_str(), nullptr);
  CreateDirectoryW(kit::Wide(locked).c_str(), nullptr);
  testsupport::WriteFile(source + "\\a.doc", "a");
  testsupport::WriteFile(locked + "\\b.doc", "b");
  kit::SetCell("Win1", "grid2", 1, 1, source);
  kit::SetChecked("Win1", "check5", true);
  DeniedListing denied(locked);
  Click();

  ExpectCopyError(Timed(), dir_ / "target\\Backup_040326.html", Log(),
                  "Direktorij " + locked + " se ne može pročitati (greška 5).");
  const std::string copied = dir_ / "target" + source.substr(2);
  EXPECT_TRUE(testsupport::FileExists(copied + "\\a.doc")) << copied;
  EXPECT_FALSE(testsupport::FileExists(copied + "\\locked\\b.doc"));
}

// Copy mode with no target set copies nothing (each file would go below the drive's root),
// says why in red beside the run's report in backup.tmp, and ends with the copy's error box.
TEST_F(StartButtonRun, CopyModeWithNoTargetCopiesNothing) {
  kit::SetCell("Win1", "grid2", 1, 1, dir_ / "src");
  kit::SetText("Win1", "T_gdje", "");
  kit::SetChecked("Win1", "check5", true);
  Click();

  ExpectCopyError(Timed(), dir_ / "backup.tmp\\Backup_040326.html", Log(),
                  "Odredište nije upisano: podaci se ne kopiraju.");
  EXPECT_FALSE(testsupport::FileExists("C:\\Backup_040326.html"));
}
