// The version file and the offer; the lines of updbck.bat, the batch at work, and the start
// after it.
#include <gtest/gtest.h>

#include <windows.h>

#include "kit/batch.h"
#include "kit/text.h"
#include "processes.h"
#include "settings/settings.h"
#include "testsupport.h"
#include "update/update.h"

namespace {

TEST(VersionFile, TwoLinesGiveVersionAndSizeAndTheOffer) {
  struct Case {
    const char* name;
    std::string text;
    std::string version, size;
    bool offered;
  } cases[] = {
      {"same version", "1.83\r\n123456\r\n", "1.83", "123456", false},
      {"newer", "1.84\r\n123456\r\n", "1.84", "123456", true},
      {"older: offered too", "1.80\r\n123456\r\n", "1.80", "123456", true},
      {"blanks around", "  1.84 \r\n 99 \r\n", "1.84", "99", true},
      {"lines ending in LF only", "1.84\n77\n", "1.84", "77", true},
      {"five characters", "1.84a\r\n123456\r\n", "1.84a", "123456", false},
      {"an HTML page", "<html><body>Not Found</body></html>\r\n", "<html><body>Not Found</body></html>", "0", false},
      {"one line", "1.84\r\n", "1.84", "0", false},
      {"one line without its end", "1.84", "1.84", "0", false},
      {"12 digits", "1.84\r\n123456789012\r\n", "1.84", "123456789012", true},
      {"13 digits", "1.84\r\n1234567890123\r\n", "1.84", "0", false},
      {"empty", "", "", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    update::ServerVersion v = update::ParseVersionFile(c.text);
    EXPECT_EQ(v.version, c.version);
    EXPECT_EQ(v.size, c.size);
    EXPECT_EQ(update::OffersUpdate(v, "1.83"), c.offered);
  }
}

TEST(UpdateBatch, WorksOnTheProgramFolderByQuotedPaths) {
  const std::string p = "D:\\Program Files\\KDX Backup";
  // The run's batches' beginning: delayed expansion off and none of the interpreter's
  // dynamic names taken from the environment.
  std::vector<std::string> expected = {"@echo off", "setlocal EnableExtensions DisableDelayedExpansion"};
  for (const char* name : kit::kShellDynamicNames) expected.push_back(std::string("set ") + name + "=");
  const size_t message = expected.size() + 2;
  expected.insert(expected.end(), {
      "echo Instaliram novu verziju ...",
      "ping 127.0.0.1 -n 4 >>nul",
      "",  // the message with its č, as the console's code page can show it
      "ping 127.0.0.1 -n 4 >>nul",
      "cd /d \"D:\\Program Files\\KDX Backup\"",
      "if exist \"D:\\Program Files\\KDX Backup\\backup.new\" goto radi",
      ">\"D:\\Program Files\\KDX Backup\\updbck.txt\" echo NEMA",
      "goto kraj",
      ":radi",
      "echo Radim ...",
      " if not exist \"D:\\Program Files\\KDX Backup\\backup.old\\*\" del /f /q \"D:\\Program Files\\KDX "
      "Backup\\backup.old\" <nul 2>nul",
      " rename \"D:\\Program Files\\KDX Backup\\backup.exe\" backup.old >>nul",
      " rename \"D:\\Program Files\\KDX Backup\\backup.new\" backup.exe >>nul",
      " if exist \"D:\\Program Files\\KDX Backup\\backup.new\" goto nije",
      " >\"D:\\Program Files\\KDX Backup\\updbck.txt\" echo OK",
      " goto kraj",
      ":nije",
      " >\"D:\\Program Files\\KDX Backup\\updbck.txt\" echo NIJE",
      ":kraj",
      " echo Kraj ",
      " start \"\" \"D:\\Program Files\\KDX Backup\\backup.exe\"",
  });
  std::vector<std::string> lines = update::BatchLines(p, 4);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == message) {
      EXPECT_TRUE(lines[i] == "echo Pričekajte trenutak ..." || lines[i] == "echo Pricekajte trenutak ...")
          << lines[i];
      continue;
    }
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
}

// The batch swaps the program in however the interpreter was started: with delayed
// expansion on (the registry's default may turn it on), the ! of the folder's name still
// names the folder. The new program is a console program that ends at once.
TEST(UpdateBatch, SwapsTheProgramInWhateverExpansionTheInterpreterStartsWith) {
  wchar_t system[MAX_PATH];
  const std::string dir = kit::Narrow(std::wstring(system, GetSystemDirectoryW(system, MAX_PATH)));
  const std::string fresh = testsupport::ReadFile(dir + "\\hostname.exe");
  ASSERT_FALSE(fresh.empty());
  for (const char* expansion : {"/v:off", "/v:on"}) {
    SCOPED_TRACE(expansion);
    testsupport::TempDir base;
    const std::string p = base / "Program Files & !x";
    ASSERT_TRUE(CreateDirectoryW(kit::Wide(p).c_str(), nullptr));
    testsupport::WriteFile(p + "\\backup.exe", "old");
    testsupport::WriteFile(p + "\\backup.new", fresh);
    ASSERT_TRUE(kit::WriteBatch(p + "\\updbck.bat", update::BatchLines(p, 1)));

    const std::wstring cmd = kit::Wide(dir + "\\cmd.exe");
    std::wstring line = L"\"" + cmd + L"\" /d " + kit::Wide(expansion) + L" /c \"\"" + kit::Wide(p + "\\updbck.bat") + L"\"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               kit::Wide(base.path()).c_str(), &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    EXPECT_EQ(testsupport::ReadFile(p + "\\backup.old"), "old");
    EXPECT_TRUE(testsupport::ReadFile(p + "\\backup.exe") == fresh) << "backup.exe is the new program";
    EXPECT_FALSE(testsupport::FileExists(p + "\\backup.new"));
    EXPECT_EQ(testsupport::ReadFile(p + "\\updbck.txt"), "OK\r\n");
    // The program the batch started has ended before its folder goes.
    EXPECT_TRUE(proctest::Within(10000, [&] { return proctest::ProcessesOf(p + "\\backup.exe").empty(); }));
  }
}

// A folder named backup.old (with a file of its own) is left whole and the batch does not
// wait for a key: the swap fails, the program in use stays and starts again.
TEST(UpdateBatch, AFolderNamedBackupOldStaysAndTheBatchEnds) {
  wchar_t system[MAX_PATH];
  const std::string dir = kit::Narrow(std::wstring(system, GetSystemDirectoryW(system, MAX_PATH)));
  const std::string program = testsupport::ReadFile(dir + "\\hostname.exe");
  ASSERT_FALSE(program.empty());
  testsupport::TempDir base;
  const std::string p = base / "prog";
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(p).c_str(), nullptr));
  testsupport::WriteFile(p + "\\backup.exe", program);
  testsupport::WriteFile(p + "\\backup.new", "new");
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(p + "\\backup.old").c_str(), nullptr));
  testsupport::WriteFile(p + "\\backup.old\\keep.txt", "kept");
  ASSERT_TRUE(kit::WriteBatch(p + "\\updbck.bat", update::BatchLines(p, 1)));

  const std::wstring cmd = kit::Wide(dir + "\\cmd.exe");
  std::wstring line = L"\"" + cmd + L"\" /d /c \"\"" + kit::Wide(p + "\\updbck.bat") + L"\"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             kit::Wide(base.path()).c_str(), &si, &pi));
  const DWORD waited = WaitForSingleObject(pi.hProcess, 30000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the batch waited";

  EXPECT_EQ(testsupport::ReadFile(p + "\\backup.old\\keep.txt"), "kept");
  EXPECT_TRUE(testsupport::ReadFile(p + "\\backup.exe") == program) << "the program in use stays";
  EXPECT_EQ(testsupport::ReadFile(p + "\\backup.new"), "new");
  EXPECT_EQ(testsupport::ReadFile(p + "\\updbck.txt"), "NIJE\r\n");
  EXPECT_TRUE(proctest::Within(10000, [&] { return proctest::ProcessesOf(p + "\\backup.exe").empty(); }));
}

// The program the batch starts removes the batch and says in backup.log what the batch
// did, why an update was not installed above all.
TEST(UpdateBatch, TheStartAfterTheBatchLogsWhatItDid) {
  testsupport::TempDir p;
  settings::UseProgramFolder(p.path());
  struct Case {
    const char* word;
    const char* line;
  } cases[] = {
      {"OK", "Update: updbck.bat je instalirao novu verziju"},
      {"NEMA", "Update: nova verzija nije instalirana: updbck.bat nije nasao BACKUP.NEW"},
      {"NIJE", "Update: nova verzija nije instalirana: updbck.bat nije mogao zamijeniti backup.exe "
               "(BACKUP.NEW je ostao u direktoriju programa)"},
      {nullptr, nullptr},  // no update ran: nothing to say
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word ? c.word : "none");
    DeleteFileW(kit::Wide(p / "backup.log").c_str());
    testsupport::WriteFile(p / "updbck.bat", "echo\r\n");
    if (c.word) testsupport::WriteFile(p / "updbck.txt", std::string(c.word) + "\r\n");
    update::AtStartUp();
    EXPECT_FALSE(testsupport::FileExists(p / "updbck.bat"));
    EXPECT_FALSE(testsupport::FileExists(p / "updbck.txt"));
    const std::string log = testsupport::ReadFile(p / "backup.log");
    if (c.line) EXPECT_NE(log.find(std::string(c.line) + "\t"), std::string::npos) << log;
    else EXPECT_EQ(log, "");
  }
  settings::UseProgramFolder("");
}

}  // namespace
