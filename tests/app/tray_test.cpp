// The scheduler tick, the scheduler switches and hiding to the tray, on a test Win1.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.h"
#include "kit/kit.h"
#include "kit/window.h"
#include "settings/record.h"
#include "test_win1.h"
#include "testsupport.h"

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
         CSTR_EQUAL;
}

// What the run launcher saw of the scheduler while the run was under way.
struct Launch {
  std::string mode;
  std::string tooltip;
  bool timer = true;
  bool startButton = true;
  std::string icon;
};

class Scheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    testwin1::Ensure();
    app::POKRENI();
    kit::SetTrayTooltip("Win1", "KDX Backup podataka v1.83");
    app::BindRunLauncher([this](const std::string& mode) {
      launches_.push_back({mode, kit::GetTrayTooltip("Win1"),
                           kit::GetTimerEnabled("Win1", "Timer1"),
                           kit::GetEnabled("Win1", "button1"), kit::GetTrayIcon("Win1")});
    });
  }
  void TearDown() override {
    app::BindRunLauncher(nullptr);
    settings::Settings().AutoBackup = "N";
  }

  void SetTime(const char* hour, const char* minute) {
    kit::SetText("Win1", "Text11", hour);
    kit::SetText("Win1", "Text12", minute);
  }

  std::vector<Launch> launches_;
};

kit::DateTime At(int h, int m, int s) { return {2024, 3, 4, h, m, s, 1}; }

TEST_F(Scheduler, TickMatchesTheSetMinuteOnly) {
  struct Case {
    const char* name;
    const char* autoBackup;
    const char* hour;
    const char* minute;
    kit::DateTime now;
    bool launches;
  } cases[] = {
      {"automatic_off", "N", "04", "00", At(4, 0, 0), false},
      {"automatic_lower_case", "d", "04", "00", At(4, 0, 0), false},
      {"hour_not_padded", "D", "4", "00", At(4, 0, 0), false},
      {"minute_not_padded", "D", "04", "0", At(4, 0, 0), false},
      {"second_before", "D", "04", "00", At(3, 59, 59), false},
      {"minute_starts", "D", "04", "00", At(4, 0, 0), true},
      {"minute_ends", "D", "04", "00", At(4, 0, 59), true},
      {"minute_after", "D", "04", "00", At(4, 1, 0), false},
      {"afternoon", "D", "16", "45", At(16, 45, 30), true},
      {"twelve_hours_off", "D", "04", "45", At(16, 45, 30), false},
      {"empty_boxes", "D", "", "", At(0, 0, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launches_.clear();
    settings::Settings().AutoBackup = c.autoBackup;
    SetTime(c.hour, c.minute);
    testsupport::FixedClock clock(c.now);
    app::TASKER("");
    ASSERT_EQ(launches_.size(), c.launches ? 1u : 0u);
    if (c.launches) {
      EXPECT_EQ(launches_[0].mode, "AUTOSTART");
    }
  }
}

// The scheduler is off and the tooltip says so while the run works; afterwards the
// normal tooltip replaces whatever the run left there and the scheduler is armed again.
TEST_F(Scheduler, TickStopsTheSchedulerAroundItsRun) {
  settings::Settings().AutoBackup = "D";
  SetTime("04", "00");
  testsupport::FixedClock clock(At(4, 0, 10));
  app::BindRunLauncher([this](const std::string& mode) {
    launches_.push_back({mode, kit::GetTrayTooltip("Win1"),
                         kit::GetTimerEnabled("Win1", "Timer1"),
                         kit::GetEnabled("Win1", "button1"), kit::GetTrayIcon("Win1")});
    kit::SetTrayTooltip("Win1", "the run's own end text");
  });
  app::TASKER("HIDE");  // the mode of the program does not matter
  ASSERT_EQ(launches_.size(), 1u);
  const Launch& l = launches_[0];
  EXPECT_EQ(l.mode, "AUTOSTART");
  EXPECT_EQ(l.tooltip, "KDX Backup arhivira podatke");
  EXPECT_FALSE(l.timer);
  EXPECT_FALSE(l.startButton);
  EXPECT_TRUE(SameName(l.icon, "Slika3")) << l.icon;

  EXPECT_EQ(kit::GetTrayTooltip("Win1"), "KDX Backup podataka v1.83");
  EXPECT_TRUE(kit::GetTimerEnabled("Win1", "Timer1"));
  EXPECT_TRUE(kit::GetEnabled("Win1", "button1"));
  EXPECT_TRUE(SameName(kit::GetTrayIcon("Win1"), "Slika1"));
}

// A run that fails inside the tick: the scheduler is armed again, the failure is in
// backup.log with what failed, and a "Program Error" box tells of it: one that closes
// itself where nobody watches.
TEST_F(Scheduler, AFailedRunIsLoggedShownAndLeavesTheSchedulerArmed) {
  struct Case {
    const char* mode;
    const char* kind;
  } cases[] = {{"", "STOP"}, {"HIDE", "TIMED"}, {"AUTOSTART", "TIMED"}, {"START", "TIMED"}};
  testsupport::TempDir dir;
  settings::UseProgramFolder(dir.path());
  app::InstallErrorHandling();
  app::BindRunLauncher([](const std::string&) { throw std::runtime_error("disk E: gone"); });
  settings::Settings().AutoBackup = "D";
  SetTime("04", "00");
  testsupport::FixedClock clock(At(4, 0, 10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    app::SetRunMode(c.mode);
    testsupport::BoxRecorder boxes;
    // Timer1's tick, as the window gets it.
    SendMessageW(static_cast<HWND>(kit::Handle("Win1")), WM_TIMER, 1, 0);
    EXPECT_TRUE(kit::GetTimerEnabled("Win1", "Timer1"));
    EXPECT_TRUE(kit::GetEnabled("Win1", "button1"));
    EXPECT_TRUE(SameName(kit::GetTrayIcon("Win1"), "Slika1"));
    EXPECT_EQ(kit::GetTrayTooltip("Win1"), "KDX Backup podataka v1.83");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, c.kind);
    EXPECT_EQ(boxes.boxes()[0].title, "Program Error");
    EXPECT_NE(boxes.boxes()[0].text.find("disk E: gone"), std::string::npos);
  }
  std::string log = testsupport::ReadFile(dir / "backup.log");
  EXPECT_NE(log.find("Program Error\tWin1 timer Timer1\tdisk E: gone"), std::string::npos) << log;
  app::SetRunMode("");
  kit::SetErrorHook(nullptr);
  settings::UseProgramFolder("");
}

// The main window cannot be defined (here: a window of its name is there already): the
// start-up says so in backup.log and ends with a code that is not 0.
TEST(Startup, AMainWindowThatCannotBeDefinedEndsWithAnErrorCode) {
  testwin1::Ensure();
  testsupport::TempDir dir;
  settings::UseProgramFolder(dir.path());
  EXPECT_EQ(app::MAIN({"HIDE"}), app::kExitNoWindow);
  EXPECT_NE(app::kExitNoWindow, 0);
  std::string log = testsupport::ReadFile(dir / "backup.log");
  EXPECT_NE(log.find("Glavni prozor nije generiran"), std::string::npos) << log;
  app::SetRunMode("");
  kit::SetErrorHook(nullptr);
  settings::UseProgramFolder("");
}

TEST_F(Scheduler, WithoutALauncherTheTickStartsNothingAndRearms) {
  app::BindRunLauncher(nullptr);
  EXPECT_FALSE(app::LaunchRun("AUTOSTART"));
  settings::Settings().AutoBackup = "D";
  SetTime("04", "00");
  testsupport::FixedClock clock(At(4, 0, 0));
  app::TASKER("");
  EXPECT_EQ(kit::GetTrayTooltip("Win1"), "KDX Backup podataka v1.83");
  EXPECT_TRUE(kit::GetTimerEnabled("Win1", "Timer1"));
  EXPECT_TRUE(SameName(kit::GetTrayIcon("Win1"), "Slika1"));
}

TEST_F(Scheduler, SwitchesSetTimerIconAndStartButton) {
  app::ZAUSTAVI();
  EXPECT_FALSE(kit::GetTimerEnabled("Win1", "Timer1"));
  EXPECT_TRUE(SameName(kit::GetTrayIcon("Win1"), "Slika3"));
  EXPECT_FALSE(kit::GetEnabled("Win1", "button1"));
  app::ZAUSTAVI();  // twice changes nothing
  EXPECT_FALSE(kit::GetTimerEnabled("Win1", "Timer1"));

  app::POKRENI();
  EXPECT_TRUE(kit::GetTimerEnabled("Win1", "Timer1"));
  EXPECT_TRUE(SameName(kit::GetTrayIcon("Win1"), "Slika1"));
  EXPECT_TRUE(kit::GetEnabled("Win1", "button1"));

  // Neither switch touches the setting itself.
  settings::Settings().AutoBackup = "N";
  app::POKRENI();
  app::ZAUSTAVI();
  EXPECT_EQ(settings::Settings().AutoBackup, "N");
  app::POKRENI();
}

// Each tray click (or minimise) saves, then alternately hides the window and shows it again.
TEST(Tray, ClicksAlternateBetweenHiddenAndShown) {
  testwin1::Ensure();
  settings::State().lHiddenInTray = false;
  kit::Show("Win1");
  kit::Minimize("Win1");
  testwin1::SaveCalls().clear();
  HWND h = static_cast<HWND>(kit::Handle("Win1"));

  app::PROCESSNOTIFY();  // the first minimise after start-up
  EXPECT_FALSE(kit::IsVisible("Win1"));
  EXPECT_TRUE(settings::State().lHiddenInTray);

  app::PROCESSNOTIFY();  // tray click: back, restored and in front
  EXPECT_TRUE(kit::IsVisible("Win1"));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_EQ(GetForegroundWindow(), h);
  EXPECT_FALSE(settings::State().lHiddenInTray);

  app::PROCESSNOTIFY();
  EXPECT_FALSE(kit::IsVisible("Win1"));
  EXPECT_EQ(testwin1::SaveCalls(), (std::vector<bool>{true, true, true}));

  // "Pokaži" shows it without a save; the next click hides it again.
  app::POKAZI();
  EXPECT_TRUE(kit::IsVisible("Win1"));
  EXPECT_FALSE(settings::State().lHiddenInTray);
  EXPECT_EQ(testwin1::SaveCalls().size(), 3u);
  app::PROCESSNOTIFY();
  EXPECT_FALSE(kit::IsVisible("Win1"));

  kit::Show("Win1");
  settings::State().lHiddenInTray = false;
}

}  // namespace
