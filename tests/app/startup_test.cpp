// backup.exe started as a process in a program folder of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "program_run.h"
#include "testsupport.h"

using testsupport::FileExists;
using testsupport::ReadFile;

using programrun::FindWindowOf;
using programrun::LogTexts;
using programrun::ProgramRun;
using programrun::SeenWindow;
using programrun::WindowsOf;

TEST(Startup, UnknownWordsShowTheUsageAndEndWithZero) {
  for (const char* word : {"XYZ", "STARTUP", "hidex"}) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "updbck.bat", "echo\r\n");
    ProgramRun run(dir);
    ASSERT_TRUE(run.Start(word));
    HWND box = run.WaitWindow(L"#32770", nullptr);
    ASSERT_NE(box, nullptr) << word;
    std::vector<SeenWindow> seen = WindowsOf(run.pid());
    ASSERT_EQ(seen.size(), 1u) << word;  // the box only: no main window was built
    EXPECT_NE(seen[0].text.find(kit::Wide("AUTOSTART - pokreće backup u definirano vrijeme")),
              std::wstring::npos);
    EXPECT_EQ(seen[0].title, L"");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(run.Wait(), 0) << word;
    std::vector<std::string> log = LogTexts(dir / "backup.log");
    ASSERT_EQ(log.size(), 3u) << word;
    EXPECT_EQ(log[0], " ");
    EXPECT_EQ(log[1], "Početak programa");
    EXPECT_FALSE(FileExists(dir / "updbck.bat"));
    EXPECT_FALSE(FileExists(dir / "Backup.ini"));
  }
}

TEST(Startup, FirstStartWritesTheDefaultsAndTheExitSaveAddsRarpath) {
  testsupport::TempDir dir;
  ProgramRun run(dir);
  ASSERT_TRUE(run.Start("autostart"));
  std::vector<std::wstring> boxes;
  HWND win = run.WaitWindowAnsweringBoxes(L"KDX Backup podataka", boxes);
  ASSERT_NE(win, nullptr);
  // No help file beside the program: one warning, then the window.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(L"Warning|", 0), 0u);
  EXPECT_NE(boxes[0].find(L"Help file " + kit::Wide(dir / "kdxbackup.chm") + L" is not found!"),
            std::wstring::npos);
  // The window shows first; its on-init load then writes the file.
  for (int i = 0; i < 100 && ReadFile(dir / "Backup.ini").find("SifraArhive") == std::string::npos; ++i) Sleep(50);
  std::string ini = ReadFile(dir / "Backup.ini");
  EXPECT_NE(ini.find("Rarpath=\r\n"), std::string::npos);
  EXPECT_NE(ini.find("Nazivbck=Backup_DDMMGG\r\n"), std::string::npos);
  PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_NE(ReadFile(dir / "Backup.ini").find("Rarpath=" + dir.path() + "\r\n"), std::string::npos);
  std::vector<std::string> log = LogTexts(dir / "backup.log");
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "Početak programa");
  EXPECT_EQ(log.back(), "Prikazujem glavni prozor");
}

TEST(Startup, HideModeShowsNoWindow) {
  testsupport::TempDir dir;
  ProgramRun run(dir);
  ASSERT_TRUE(run.Start("HIDE START"));  // only the first word counts
  for (int i = 0; i < 100 && !FileExists(dir / "Backup.ini"); ++i) Sleep(50);
  Sleep(300);
  EXPECT_TRUE(FileExists(dir / "Backup.ini"));
  EXPECT_TRUE(WindowsOf(run.pid()).empty());
  EXPECT_EQ(run.Wait(200), -1);  // still running on its timer
}
