// Batch files as cmd reads them: written in the console's code page, started without a
// window, in a folder whose name has a blank and a letter beyond ASCII.
#include <windows.h>

#include <gtest/gtest.h>

#include "reporting/batch.h"
#include "testsupport.h"

namespace {

TEST(Batch, LinesEndInCrLfAndTheFileInOneEndMark) {
  testsupport::TempDir dir;
  ASSERT_TRUE(reporting::WriteBatch(dir / "a.bat", {"@echo off", "echo x"}));
  EXPECT_EQ(testsupport::ReadFile(dir / "a.bat"), "@echo off\r\necho x\r\n\x1A");
  // A letter without a form in the console's page is not written as another one.
  EXPECT_FALSE(reporting::WriteBatch(dir / "b.bat", {"echo \x80"}));
}

TEST(Batch, CmdFindsTheFolderItsLineNames) {
  testsupport::TempDir base;
  const std::string folder = base / "prog \xE9 dir";  // é: in the OEM pages 437 and 852
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(folder).c_str(), nullptr));
  const std::string batch = folder + "\\make.bat";
  ASSERT_TRUE(reporting::WriteBatch(batch, {"@echo off", "echo made>\"" + folder + "\\made.txt\""}));
  reporting::BatchProcess run = reporting::StartBatch(batch, folder);
  ASSERT_TRUE(run.started()) << run.error();
  EXPECT_TRUE(run.Wait(15000));
  EXPECT_EQ(testsupport::ReadFile(folder + "\\made.txt"), "made\r\n");
}

}  // namespace
