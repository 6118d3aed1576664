/*
 * Runs the reporting log writer against a fixed clock in a fresh temporary folder, then reads the
 * log's bytes or size back. The cases fix the line format, the size at which a log rolls over into
 * its OLD-prefixed file, the note that opens the new log, and what happens when the folder is
 * missing, the file is held, or the rename is blocked.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "reporting/reporting.h"
#include "testsupport.h"

using reporting::LOGFILE;
using testsupport::FileExists;
using testsupport::FileSize;
using testsupport::ReadFile;

namespace {

class LogTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  // This time renders as kStamp: day, month and two-digit year, then the time and " : ", 20
  // characters in all.
  testsupport::FixedClock clock{{2024, 3, 3, 4, 0, 5}};
  std::string log = dir / "Snimanje.log";
  std::string old = dir / "OLDSnimanje.log";
};

constexpr const char* kStamp = "03.03.24 04:00:05 : ";

}  // namespace

TEST_F(LogTest, LineFormat) {
  LOGFILE(log, "Početak programa");
  LOGFILE(log, "");
  LOGFILE(log, "a\r\nb");
  LOGFILE(log, std::vector<std::string>{"x", "y"});
  EXPECT_EQ(ReadFile(log), std::string(kStamp) + "Početak programa\t\r\n" + kStamp + "\t\r\n" +
                               kStamp + "a\r\nb\t\r\n" + kStamp + "x\ty\t\r\n");
}

TEST_F(LogTest, ExactlyTheLimitTakesOneMoreLineThenRollsOver) {
  testsupport::WriteFile(log, std::string(25000, 'x'));
  LOGFILE(log, "one more");
  EXPECT_FALSE(FileExists(old));
  EXPECT_EQ(FileSize(log), 25000 + 20 + 11);  // stamp, "one more", TAB, CR LF

  kit::AdvanceClock(1);
  // The log is now 25031 bytes, over the limit, so this call moves it whole to old before writing
  // and starts the new log with the note.
  LOGFILE(log, "first after");
  EXPECT_EQ(FileSize(old), 25031);
  EXPECT_EQ(ReadFile(log), std::string("Stari logovi se nalaze u OLDSNIMANJE.LOG\r\n") +
                               "03.03.24 04:00:06 : first after\t\r\n");
}

TEST_F(LogTest, SecondRolloverReplacesTheOldLog) {
  testsupport::WriteFile(log, std::string(25001, 'a'));
  LOGFILE(log, "1");
  testsupport::WriteFile(log, std::string(25001, 'b'));
  LOGFILE(log, "2");
  std::string kept = ReadFile(old);
  // Only the b's are kept: an over-limit log is renamed before the new line is written, and the
  // earlier old log is replaced.
  EXPECT_EQ(kept, std::string(25001, 'b'));
  EXPECT_NE(ReadFile(log).find("2\t\r\n"), std::string::npos);
}

TEST_F(LogTest, BackupLogRolloverNamesTheSameNote) {
  std::string backupLog = dir / "backup.log";
  testsupport::WriteFile(backupLog, std::string(30000, 'z'));
  LOGFILE(backupLog, "x");
  EXPECT_TRUE(FileExists(dir / "OLDbackup.log"));
  // The note names OLDSNIMANJE.LOG whichever log rolled over; rfind at position 0 checks that the
  // note opens the file.
  EXPECT_EQ(ReadFile(backupLog).rfind("Stari logovi se nalaze u OLDSNIMANJE.LOG\r\n", 0), 0u);
}

TEST_F(LogTest, MissingFolderCreatesNothing) {
  LOGFILE(dir / "nope\\backup.log", "lost");
  EXPECT_FALSE(FileExists(dir / "nope"));
}

TEST_F(LogTest, HeldWithoutWriteSharingLosesTheLine) {
  testsupport::WriteFile(log, "before\r\n");
  HANDLE h = CreateFileW(kit::Wide(log).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LOGFILE(log, "lost");
  CloseHandle(h);
  // The line written while the file was held is dropped, not kept back for a later call.
  EXPECT_EQ(ReadFile(log), "before\r\n");
  LOGFILE(log, "kept");
  EXPECT_NE(ReadFile(log).find("kept"), std::string::npos);
}

TEST_F(LogTest, ReadersWithSharingDoNotBlockIt) {
  HANDLE h = CreateFileW(kit::Wide(log).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LOGFILE(log, "shared");
  CloseHandle(h);
  EXPECT_EQ(ReadFile(log), std::string(kStamp) + "shared\t\r\n");
}

TEST_F(LogTest, FailedRenameKeepsTheFullLogAndRetries) {
  testsupport::WriteFile(log, std::string(25001, 'f'));
  // An old log that cannot be deleted blocks the rename.
  HANDLE h = CreateFileW(kit::Wide(old).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The old log, held with no sharing, makes the rename fail, so this line is dropped and the log
  // stays at 25001 bytes.
  LOGFILE(log, "lost");
  EXPECT_EQ(FileSize(log), 25001);
  CloseHandle(h);
  LOGFILE(log, "retried");
  EXPECT_EQ(FileSize(old), 25001);
  EXPECT_NE(ReadFile(log).find("retried"), std::string::npos);
}
