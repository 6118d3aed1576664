// Batch files as cmd reads them: the characters a quoted line refuses, the two code pages,
// and batches started in each kind of window from a folder named with cmd's own
// characters and a letter beyond ASCII.
#include <windows.h>

#include <gtest/gtest.h>

#include "kit/batch.h"
#include "kit/text.h"
#include "testsupport.h"

namespace {

TEST(Batch, QuotedLineRefusesOnlyWhatBreaksIt) {
  struct Case {
    const char* name;
    std::string text;
    std::string refused;
  };
  const Case cases[] = {
      {"ampersand and blank", "D:\\Backup & Arhiva", ""},
      {"cmd's other characters", "C:\\a^b|c<d>e!f(g)", ""},
      {"letter of every OEM page", "C:\\Arhiva \xE9", ""},  // é
      {"percent", "C:\\100%\\x", "%"},
      {"double quote", "C:\\a\"b", "\""},
      {"tab", "C:\\a\tb", "\t"},
      {"line break", "C:\\a\r\nb", "\r"},
      {"delete", "C:\\a\x7F", "\x7F"},
      {"no OEM form", "C:\\Euro \x80", "\x80"},  // €: in no OEM page
  };
  for (const Case& c : cases) EXPECT_EQ(kit::BatchUnsafeChar(c.text), c.refused) << c.name;
}

TEST(Batch, PageFollowsWhatTheBatchHolds) {
  std::string out;
  // The program's own text: page 852 whatever the OEM page, and back.
  ASSERT_TRUE(kit::ToBatchPage("Gre\x9Aka \xE8\xE6", kit::BatchHolds::FixedText, out));  // šča
  EXPECT_EQ(out, "Gre\xE7ka \x9F\x86");
  EXPECT_EQ(kit::FromBatchPage(out, kit::BatchHolds::FixedText), "Gre\x9Aka \xE8\xE6");
  // A path: the OEM page (é is 0x82 in 437, 850 and 852 alike).
  ASSERT_TRUE(kit::ToBatchPage("C:\\\xE9", kit::BatchHolds::Paths, out));
  EXPECT_EQ(out, "C:\\\x82");
  EXPECT_FALSE(kit::ToBatchPage("\x80", kit::BatchHolds::Paths, out));
  EXPECT_FALSE(kit::ToBatchPage("\x80", kit::BatchHolds::FixedText, out));
}

TEST(Batch, LinesEndInCrLfAndTheFileInOneEndMark) {
  testsupport::TempDir dir;
  ASSERT_TRUE(kit::WriteBatch(dir / "a.bat", {"@echo off", "echo x"}));
  EXPECT_EQ(testsupport::ReadFile(dir / "a.bat"), "@echo off\r\necho x\r\n\x1A");
  // A letter without a form in the console's page is not written as another one.
  EXPECT_FALSE(kit::WriteBatch(dir / "b.bat", {"echo \x80"}));
}

// In each window a batch finds the folder its line names, sees its variables and no other
// of their prefix, keeps ! plain and echoes the program's Croatian text back unchanged.
TEST(Batch, CmdRunsTheBatchInEveryWindow) {
  testsupport::TempDir base;
  const std::string folder = base / "Backup & Arhiva \xE9 !x";
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(folder).c_str(), nullptr));
  SetEnvironmentVariableW(L"BCKT_STALE", L"left");
  const std::string path = folder + "\\made.bat";
  ASSERT_TRUE(kit::WriteBatch(path, {"@echo off", "echo made>\"" + folder + "\\made.txt\"",
                                     "echo %BCKT_VALUE%-%BCKT_STALE%-!BCKT_VALUE!>\"" + folder +
                                         "\\vars.txt\""}));
  const std::string text = folder + "\\text.bat";
  std::string echo;
  ASSERT_TRUE(kit::ToBatchPage("@echo off\r\necho Winrar:Gre\x9Aka u zapisivanju >>echo.txt\r\n",
                               kit::BatchHolds::FixedText, echo));
  testsupport::WriteFile(text, echo + '\x1A');

  for (kit::BatchWindow window :
       {kit::BatchWindow::Hidden, kit::BatchWindow::Minimised, kit::BatchWindow::Normal}) {
    SCOPED_TRACE(static_cast<int>(window));
    for (const char* f : {"made.txt", "vars.txt", "echo.txt"})
      DeleteFileW(kit::Wide(folder + "\\" + f).c_str());
    kit::BatchStart how;
    how.folder = folder;
    how.window = window;
    how.environment = {{"BCKT_VALUE", "v1"}};
    how.ownPrefix = "BCKT_";
    kit::BatchProcess run = kit::StartBatch(path, how);
    ASSERT_TRUE(run.started()) << run.error();
    EXPECT_TRUE(run.Wait(15000));
    EXPECT_EQ(testsupport::ReadFile(folder + "\\made.txt"), "made\r\n");
    // In a batch an undefined variable expands to nothing.
    EXPECT_EQ(testsupport::ReadFile(folder + "\\vars.txt"), "v1--!BCKT_VALUE!\r\n");

    kit::BatchProcess echoed = kit::StartBatch(text, how);
    ASSERT_TRUE(echoed.started()) << echoed.error();
    EXPECT_TRUE(echoed.Wait(15000));
    EXPECT_EQ(kit::FromBatchPage(testsupport::ReadFile(folder + "\\echo.txt"),
                                 kit::BatchHolds::FixedText),
              "Winrar:Gre\x9Aka u zapisivanju \r\n");
  }
  SetEnvironmentVariableW(L"BCKT_STALE", nullptr);
}

// The delete every batch uses, run by cmd: a file goes (read-only too) and a missing one
// is no question; a folder at the name, empty or not, stays whole; nothing waits for a key.
TEST(Batch, QuietDeleteTakesFilesAndLeavesFolders) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "file.ooo", "x");
  testsupport::WriteFile(dir / "readonly.ooo", "x");
  SetFileAttributesW(kit::Wide(dir / "readonly.ooo").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(dir / "folder.ooo").c_str(), nullptr));
  testsupport::WriteFile(dir / "folder.ooo\\keep.txt", "kept");
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(dir / "empty.ooo").c_str(), nullptr));
  std::vector<std::string> lines = {"@echo off"};
  for (const char* name : {"file.ooo", "readonly.ooo", "folder.ooo", "empty.ooo", "missing.ooo"})
    lines.push_back(kit::QuietDelete(name));
  lines.push_back(kit::QuietDelete(dir / "by path.ooo"));
  lines.push_back("echo done>done.txt");
  testsupport::WriteFile(dir / "by path.ooo", "x");
  ASSERT_TRUE(kit::WriteBatch(dir / "del.bat", lines));
  kit::BatchStart how;
  how.folder = dir.path();
  how.window = kit::BatchWindow::Hidden;
  kit::BatchProcess run = kit::StartBatch(dir / "del.bat", how);
  ASSERT_TRUE(run.started()) << run.error();
  EXPECT_TRUE(run.Wait(15000));
  EXPECT_EQ(testsupport::ReadFile(dir / "done.txt"), "done\r\n");
  for (const char* gone : {"file.ooo", "readonly.ooo", "by path.ooo"})
    EXPECT_FALSE(testsupport::FileExists(dir / gone)) << gone;
  EXPECT_EQ(testsupport::ReadFile(dir / "folder.ooo\\keep.txt"), "kept");
  EXPECT_NE(GetFileAttributesW(kit::Wide(dir / "empty.ooo").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
