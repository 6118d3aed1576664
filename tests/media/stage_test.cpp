// The disc and image stage with a burning control of the tests' own, on a fixed clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "media_fixture.h"

using mediatest::W;
using testsupport::ReadFile;

namespace {

// Keeps the last value of each progress call. lab and bold are indexed by label number, so n must
// be 0 to 4.
struct Recorder : kit::Progress {
  bool cancelShown = false;
  std::string cancelCaption;
  std::string lab[5];
  bool bold[5] = {};
  int range = 100, position = 0, pumps = 0;
  // Lets a test act in the middle of the stage's loop at a chosen pump count.
  std::function<void(int)> onPump;
  void ShowCancel(bool visible) override { cancelShown = visible; }
  void CancelPressed(const std::string& caption) override { cancelCaption = caption; }
  void Label(int n, const std::string& text) override { lab[n] = text; }
  void Bold(int n, bool b) override { bold[n] = b; }
  void BarRange(int maximum) override { range = maximum; }
  void Bar(int p) override { position = p; }
  void Pump() override {
    // The count is raised before the callback, so the first pump passes 1.
    ++pumps;
    if (onPump) onPump(pumps);
  }
};

class StageTest : public mediatest::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // These boxes are set without running their change actions. labcd8 on means the tray is opened
    // unless a test clears it.
    SetQuietly("check5", false);
    SetQuietly("labcd8", true);
    stage.programFolder = dir.path();
    stage.cArchiveFile = dir / "Backup_151226.rar";
    stage.cReportZip = dir / "Log_151226.zip";
    stage.cReportFile = dir / "Log_151226.htm";
    // All files are dated names in the temporary folder, and the fixed clock keeps those names
    // stable.
    stage.cIsoFile = dir / "Backup_151226.iso";
    stage.lBurnDay = true;
    stage.mode = "START";
    // The report ends in closing tags, so tests can see that stage lines are appended after them.
    testsupport::WriteFile(stage.cReportFile, "<HTML>report</BODY></HTML>");
  }
  void TearDown() override {
    // check10 is cleared through kit, not quietly, before the base teardown runs.
    kit::SetChecked(W, "check10", false);
    MediaTest::TearDown();
  }
  // check10 on and the device list filled without running the page's switch.
  void Choose(const std::vector<std::string>& devices, int position) {
    settings::State().lBurnerReady = false;  // the switch's load finds no file: kept quiet
    kit::DeleteAllItems(W, "combo2");
    for (const auto& d : devices) kit::AddItem(W, "combo2", d);
    kit::AddItem(W, "combo2", media::kIsoEntry);
    kit::SetPosition(W, "combo2", position);
  }
  // check10 on (without running the page's switch), the list filled, the fake loaded.
  mediatest::FakeBurner& Writing(const std::vector<std::string>& devices, int position) {
    // Choose clears lBurnerReady, so the fake is loaded only after it.
    Choose(devices, position);
    auto& fake = Loaded();
    fake.devices = devices;
    ForceChecked();
    return fake;
  }
  // A box's state without its change action (labcd8 would save the settings).
  static void SetQuietly(const char* control, bool checked) {
    // BM_SETCHECK changes only the check state and sends no BN_CLICKED, so no click handler runs.
    SendMessageW(static_cast<HWND>(kit::Handle(W, control)), BM_SETCHECK,
                 checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  void ForceChecked() { SetQuietly("check10", true); }
  void Run() { media::DiscAndImageStage(stage, progress); }
  bool Logged(const std::string& line) { return Log("Snimanje.log").find(line) != std::string::npos; }
  bool Reported(const std::string& line) { return ReadFile(stage.cReportFile).find(line) != std::string::npos; }
  // Boxes pile up over a test, so looping tests compare this count before and after each pass.
  int Timed() {
    int n = 0;
    for (const auto& b : boxes.boxes()) n += b.kind == "TIMED";
    return n;
  }

  testsupport::FixedClock clock{{2026, 12, 15, 4, 0, 0}};
  media::DiscStage stage;
  Recorder progress;
};

TEST_F(StageTest, ImageOfTheArchiveAndTheZippedReport) {
  // With one device, position 2 is the ISO entry.
  auto& fake = Writing({"Writer A"}, 2);
  // The stale image is expected to be gone before BUILDISOIMAGE, as imageExistedAtBuild shows.
  testsupport::WriteFile(stage.cIsoFile, "old image");
  stage.result = 3;
  Run();
  const std::vector<std::string> expected = {
      "CLEARALL", "INSERTFILE \\ " + stage.cArchiveFile, "INSERTFILE \\ " + stage.cReportZip,
      "PREPARE", "BUILDISOIMAGE " + stage.cIsoFile};
  EXPECT_EQ(fake.calls, expected);
  EXPECT_FALSE(fake.imageExistedAtBuild);
  EXPECT_EQ(stage.result, 3);
  EXPECT_TRUE(progress.cancelShown);
  EXPECT_TRUE(progress.bold[3]);
  EXPECT_FALSE(progress.bold[2]);
  EXPECT_EQ(progress.lab[3], "Snimanje");  // the idle state ends the loop unshown
  // The bar ends full, at the default range of 100.
  EXPECT_EQ(progress.position, 100);
  EXPECT_TRUE(Logged("Početak izrade ISO datoteke"));
  EXPECT_TRUE(Logged("  - (error:0) - dodajem datoteku:" + stage.cReportZip));
  EXPECT_TRUE(Logged("  - (error:0) - status uređaja Snimanje"));
  EXPECT_TRUE(Reported("</BODY></HTML><br> >> Početak snimanja na CD/DVD.<BR>\r\n"));
  // START is an unattended run, so no timed box appears.
  EXPECT_EQ(Timed(), 0);
}

TEST_F(StageTest, ImageErrorLowersTheResultAndIsShownOnlyToAPerson) {
  for (const char* mode : {"START", ""}) {
    // Writing gives a fresh fake on each pass.
    auto& fake = Writing({}, 1);
    fake.errorAfterWrite = 12;
    stage.mode = mode;
    stage.result = 1;
    int before = Timed();
    Run();
    // An image error lowers result 1 to 2 in both modes.
    EXPECT_EQ(stage.result, 2) << mode;
    EXPECT_TRUE(Logged("  - (error:12) - greška u izradi Snimanje"));
    EXPECT_TRUE(Reported("Došlo je do greške u izradi ISO datoteke."));
    // Only the empty mode, a person at the screen, gets a timed box: START adds 0 boxes and ""
    // adds 1.
    EXPECT_EQ(Timed() - before, *mode ? 0 : 1) << mode;
  }
  EXPECT_EQ(boxes.boxes().back().text, "Došlo je do greške u izradi ISO datoteke.\r\n\r\nGreška:12");
  EXPECT_EQ(boxes.boxes().back().title, "Greška");
}

TEST_F(StageTest, NotABurningDay) {
  for (bool detail : {false, true}) {
    auto& fake = Writing({}, 1);
    stage.lBurnDay = false;
    stage.lDetailLog = detail;
    // Deleting backup.log lets each pass show its own line, or the lack of one.
    DeleteFileW(kit::Wide(dir / "backup.log").c_str());
    Run();
    EXPECT_TRUE(fake.calls.empty());
    // The "not burnt" line is written only with the detail log.
    EXPECT_EQ(Log("backup.log").find("CD/DVD se ne snima") != std::string::npos, detail);
    EXPECT_FALSE(testsupport::FileExists(dir / "Snimanje.log"));
  }
}

TEST_F(StageTest, DiscBurnOpensTheTrayOnlyWhenAsked) {
  for (bool tray : {true, false}) {
    auto& fake = Writing({"Writer A"}, 1);
    SetQuietly("labcd8", tray);
    stage.result = 1;
    Run();
    EXPECT_EQ(fake.Count("BURN"), 1);
    EXPECT_EQ(fake.Count("SETDEVICESPEED"), 1);
    EXPECT_EQ(fake.Count("EJECTMEDIUM"), tray ? 1 : 0);
    EXPECT_TRUE(stage.deviceReady);
    EXPECT_EQ(stage.result, 1);
    // 51200 blocks × 2048 bytes = 104857600 bytes, which is the 100.00 Mb logged below.
    EXPECT_EQ(progress.range, 100);  // the image of 51200 blocks
    EXPECT_TRUE(Logged("  - (error:0) - veličina imagea 100.00 Mb"));
    // Snimanje.log is not cleared between passes, so this line from the first pass also matches in
    // the second.
    EXPECT_TRUE(Logged("  - (error:0) - otvaram ladicu uređaja"));
    EXPECT_TRUE(Logged("Kraj snimanja na CD/DVD"));
    EXPECT_TRUE(Reported("Kraj snimanja na CD/DVD."));
    EXPECT_FALSE(Reported("greške u snimanju"));
  }
}

TEST_F(StageTest, NoMediumGivesResultTwoAndNoBurn) {
  // AUTOSTART is treated like START: it gives no box. Only the empty mode gets one.
  for (const char* mode : {"AUTOSTART", ""}) {
    auto& fake = Writing({"Writer A"}, 1);
    fake.ready = false;
    stage.mode = mode;
    stage.result = 1;
    int before = Timed();
    Run();
    EXPECT_EQ(fake.Count("BURN"), 0);
    EXPECT_EQ(stage.result, 2);
    EXPECT_FALSE(stage.deviceReady);
    EXPECT_TRUE(Logged("  - (error:0) - uređaj NIJE spreman ili nema medija!"));
    EXPECT_TRUE(Reported("Uređaj nije spreman ili nema medija u uređaju!."));
    EXPECT_EQ(Timed() - before, *mode ? 0 : 1);
  }
}

TEST_F(StageTest, FailedBurnKeepsTheResult) {
  auto& fake = Writing({"Writer A"}, 1);
  fake.errorAfterWrite = 7;
  stage.mode = "";
  stage.result = 1;
  Run();
  // Unlike an image error, a failed burn leaves result 1 as it was.
  EXPECT_EQ(stage.result, 1);
  EXPECT_TRUE(Logged("  - (error:7) - greška u snimanju"));
  EXPECT_TRUE(Reported("Došlo je do greške u snimanju!."));
  EXPECT_EQ(boxes.boxes().back().text, "Došlo je do greške u snimanju!\r\n\r\nGreška:7");
}

// A call the control rejects, or an image the build did not leave, is the stage's error:
// the report and a Start-button run's box name it; nothing is burnt from a refused list.
TEST_F(StageTest, ARejectedCallOrAMissingImageIsTheStagesError) {
  struct Case {
    const char* name;
    bool image;
    // Names the one call the fake refuses.
    const char* rejects;  // "" none
    bool writesImage;
    int result;
    const char* error;  // the stage's error line
    std::string cause;
    int burns;
  } cases[] = {
      {"BURN rejected", false, "BURN", true, 1, "Došlo je do greške u snimanju!",
       "Kontrola MCDBX.OCX je odbila poziv BURN.", 1},
      {"PREPARE rejected", false, "PREPARE", true, 1, "Došlo je do greške u snimanju!",
       "Kontrola MCDBX.OCX je odbila poziv PREPARE.", 0},
      {"BUILDISOIMAGE rejected", true, "BUILDISOIMAGE", true, 2,
       "Došlo je do greške u izradi ISO datoteke.", "Kontrola MCDBX.OCX je odbila poziv BUILDISOIMAGE.", 0},
      {"no image after the build", true, "", false, 2, "Došlo je do greške u izradi ISO datoteke.",
       "ISO datoteka " + stage.cIsoFile + " nije napravljena.", 0},
  };
  // Each case makes a fresh fake, removes the image and rewrites the report, so Reported sees only
  // that pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& fake = Writing({"Writer A"}, c.image ? 2 : 1);
    // An empty string means no call is refused.
    if (*c.rejects) fake.rejects = {c.rejects};
    fake.writesImage = c.writesImage;
    DeleteFileW(kit::Wide(stage.cIsoFile).c_str());
    testsupport::WriteFile(stage.cReportFile, "<HTML>report</BODY></HTML>");
    stage.mode = "";
    stage.result = 1;
    Run();
    EXPECT_EQ(stage.result, c.result);
    // A refused BURN still counts the call. A refused PREPARE stops before any burn.
    EXPECT_EQ(fake.Count("BURN"), c.burns);
    // The disc error carries a trailing "." in the report, and the image error does not.
    EXPECT_TRUE(Reported("<br> >> " + std::string(c.error) + (c.image ? "" : ".") + "<BR>\r\n<br> >> " +
                         c.cause + "<BR>"));
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().text, std::string(c.error) + "\r\n\r\nGreška:-1\r\n" + c.cause);
    EXPECT_EQ(boxes.boxes().back().kind, "TIMED");
  }
  // Snimanje.log builds up over the cases, so these checks cover the first and the last case.
  EXPECT_TRUE(Logged("  - (error:-1) - kontrola je odbila poziv BURN"));
  EXPECT_TRUE(Logged("  - (error:-1) - ISO datoteka nije napravljena: " + stage.cIsoFile));
}

TEST_F(StageTest, ControlThatNeverGetsIdleIsStoppedAndThenLeft) {
  struct Case {
    bool ignoresAbort;
    const char* lastLine;
  } cases[] = {{false, "uređaj ne odgovara 2 s, prekidam"},
               {true, "uređaj se nije zaustavio, odustajem"}};
  for (const auto& c : cases) {
    auto& fake = Writing({}, 1);
    fake.neverEnds = true;
    fake.ignoresAbort = c.ignoresAbort;
    // A control that never becomes idle is stopped after 2000 ms and then waited on for at most
    // 1000 ms.
    stage.stallLimitMs = 2000;
    stage.abortLimitMs = 1000;
    stage.result = 1;
    int64_t start = kit::ElapsedMs();
    Run();
    EXPECT_EQ(fake.Count("ABORTOPERATION"), 1);
    EXPECT_EQ(stage.result, 2);
    EXPECT_TRUE(Logged(c.lastLine)) << c.lastLine;
    // The 5000 ms bound leaves room over 2000 + 1000 ms but catches a wait that never ends.
    EXPECT_LT(kit::ElapsedMs() - start, 5000);
  }
}

TEST_F(StageTest, CancelButtonStopsTheBurn) {
  auto& fake = Writing({"Writer A"}, 1);
  fake.passes = 1000000;
  // The button is pressed on the fifth pump, long before the million passes would end.
  progress.onPump = [](int pumps) {
    if (pumps == 5) media::PREKIDSNIMANJA();
  };
  Run();
  EXPECT_EQ(progress.cancelCaption, "Pričekajte trenutak");
  EXPECT_EQ(fake.Count("ABORTOPERATION"), 1);
  // Fewer than 20 pumps means the loop stopped soon after the press.
  EXPECT_LT(progress.pumps, 20);
  // Outside a stage the button does nothing.
  media::PREKIDSNIMANJA();
  EXPECT_EQ(fake.Count("ABORTOPERATION"), 1);
}

TEST_F(StageTest, WritingOnButNoControlTellsTheRun) {
  // Writing is on and the list is filled, but Loaded() is never called, so there is no control.
  Choose({}, 1);
  ForceChecked();
  stage.result = 1;
  Run();
  // A missing control lowers result 1 to 2, and the report says why.
  EXPECT_EQ(stage.result, 2);
  EXPECT_TRUE(Reported("kontrola MCDBX.OCX nije učitana"));
}

}  // namespace
