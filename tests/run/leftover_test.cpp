// What an ended run left running in its program folder: the consoles of its own batches
// (told by the batch their command line runs) and its archiver. The next run ends them
// before it writes a work file, says each in backup.log, and leaves every other console be.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "run/stages.h"
#include "testsupport.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::wstring SystemCmd() {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system, n) + L"\\cmd.exe";
}

TEST(LeftoverConsole, OnlyTheCommandLinesThatRunTheBatchItselfAreIt) {
  const std::string batch = "C:\\Prog dir\\cStart.bat";
  struct Case {
    const char* name;
    std::string line;
    bool runs;
  };
  const Case cases[] = {
      {"as the run starts it", "\"C:\\windows\\system32\\cmd.exe\" /d /v:off /c \"\"C:\\Prog dir\\cStart.bat\"\"", true},
      {"as a launcher hands it to cmd", "C:\\windows\\system32\\cmd.exe /c \"C:\\Prog dir\\cStart.bat\"", true},
      {"in other letter case", "cmd.exe /D /C \"c:\\prog DIR\\CSTART.BAT\"", true},
      {"the switch joined to the quote", "cmd /c\"C:\\Prog dir\\cStart.bat\"", true},
      {"a console kept open after it", "cmd /k \"C:\\Prog dir\\cStart.bat\"", true},
      {"with an argument", "cmd /c \"\"C:\\Prog dir\\cStart.bat\" x\"", true},
      {"a name that ends in it", "cmd /d /c \"\"C:\\Prog dir\\xcStart.bat\"\"", false},
      {"a longer name", "cmd /c \"C:\\Prog dir\\cStart.bat.old\"", false},
      {"another folder's", "cmd /c \"C:\\Other\\cStart.bat\"", false},
      {"a folder below", "cmd /c \"C:\\Prog dir\\sub\\cStart.bat\"", false},
      {"a folder whose name begins the same", "cmd /c \"C:\\Prog dir x\\cStart.bat\"", false},
      {"by its bare name", "cmd /c cStart.bat", false},
      {"another batch of the folder", "cmd /c \"C:\\Prog dir\\other.bat\"", false},
      {"the path as a plain argument", "notepad.exe \"C:\\Prog dir\\cStart.bat\"", false},
      {"an interpreter without a command", "cmd.exe /d", false},
      {"none at all", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(run::RunsBatch(c.line, batch), c.runs) << c.name << ": " << c.line;
}

// A process started for the test with its own console, ended when the test ends.
class Started {
 public:
  explicit Started(const std::wstring& app, std::wstring line, const std::string& folder) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                       kit::Wide(folder).c_str(), &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
      id_ = pi.dwProcessId;
    }
  }
  ~Started() {
    if (!process_) return;
    TerminateProcess(process_, 1);
    CloseHandle(process_);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  bool ok() const { return process_ != nullptr; }
  unsigned long id() const { return id_; }
  bool Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

 private:
  HANDLE process_ = nullptr;
  unsigned long id_ = 0;
};

struct QuietProgress : run::Progress {
  void Label(int, const std::string&) override {}
  void Bold(int, bool) override {}
  void Bar(int) override {}
  void ShowCancel(bool) override {}
  void Pump() override { kit::DoEvents(); }
};

// An ended run's packing console waits on its hanging archiver and its listing console on
// a key; beside them run a console of another batch of the folder and one of another
// folder's cStart.bat. The run ends the two job consoles and the archiver, each with its
// line in backup.log, and the batch goes no further; the other two consoles still run.
TEST(LeftoverConsole, ARunEndsItsFoldersJobConsolesAndArchiverAndNoOtherConsole) {
  testsupport::TempDir base;
  const std::string P = base / "prog dir";
  const std::string Q = base / "other";
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(P).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(Q).c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\winrar.exe").c_str(),
                        kit::Wide(P + "\\winrar.exe").c_str(), FALSE));
  testsupport::WriteFile(P + "\\standin.ini", "[winrar]\r\nhang=1\r\n");
  testsupport::WriteFile(P + "\\listfile.ooo", "");
  const std::string waits = "@echo off\r\nset /p x=\r\n";
  testsupport::WriteFile(P + "\\cStart.bat",
                         "@echo off\r\n\"%~dp0winrar.exe\" a -inul x.rar @listfile.ooo\r\necho Kraj >>winrar.end\r\n");
  testsupport::WriteFile(P + "\\cStart1.bat", waits);
  testsupport::WriteFile(P + "\\other.bat", waits);
  testsupport::WriteFile(Q + "\\cStart.bat", waits);

  const std::wstring cmd = SystemCmd();
  auto ownForm = [&](const std::string& batch) {
    return L"\"" + cmd + L"\" /d /v:off /c \"\"" + kit::Wide(batch) + L"\"\"";
  };
  Started packing(cmd, ownForm(P + "\\cStart.bat"), P);
  Started listing(cmd, cmd + L" /c \"" + kit::Wide(P + "\\cStart1.bat") + L"\"", P);
  Started other(cmd, ownForm(P + "\\other.bat"), P);
  Started elsewhere(cmd, ownForm(Q + "\\cStart.bat"), Q);
  for (const Started* s : {&packing, &listing, &other, &elsewhere}) ASSERT_TRUE(s->ok());
  // The packing console has started its archiver, which holds the list file.
  std::vector<run::LeftoverJob> jobs;
  for (int i = 0; i < 200; ++i) {
    jobs = run::LeftoverJobs(P);
    if (jobs.size() == 3) break;
    Sleep(50);
  }
  ASSERT_EQ(jobs.size(), 3u) << "two consoles and the archiver";
  unsigned long archiver = 0;
  for (const run::LeftoverJob& job : jobs)
    if (job.batch.empty()) archiver = job.id;
  ASSERT_NE(archiver, 0u);

  testsupport::FixedClock clock({2026, 3, 4, 10, 0, 0});
  run::RunInputs in;
  in.programFolder = P;
  QuietProgress progress;
  run::EndLeftoverJobs(in, progress);

  EXPECT_FALSE(packing.Running());
  EXPECT_FALSE(listing.Running());
  EXPECT_TRUE(run::LeftoverJobs(P).empty());
  EXPECT_TRUE(other.Running()) << "another batch of the folder";
  EXPECT_TRUE(elsewhere.Running()) << "another folder's cStart.bat";
  EXPECT_FALSE(testsupport::FileExists(P + "\\winrar.end")) << "the console was ended before its archiver";

  // Each one ended has its line, naming its program (and a console its batch).
  const std::string log = testsupport::ReadFile(P + "\\backup.log");
  auto lineOf = [&](unsigned long id) {
    const size_t at = log.find("(PID " + std::to_string(id) + ")");
    if (at == std::string::npos) return std::string();
    const size_t begin = log.rfind('\n', at) + 1;
    return kit::TrimRight(log.substr(begin, log.find('\r', at) - begin), "\t");  // a field ends in a tab
  };
  const struct {
    unsigned long id;
    std::string tail;
  } ended[] = {
      {packing.id(), kit::Narrow(cmd) + " (PID " + std::to_string(packing.id()) + ") za " + P + "\\cStart.bat."},
      {listing.id(), kit::Narrow(cmd) + " (PID " + std::to_string(listing.id()) + ") za " + P + "\\cStart1.bat."},
      {archiver, P + "\\winrar.exe (PID " + std::to_string(archiver) + ")."},
  };
  for (const auto& e : ended) {
    const std::string line = lineOf(e.id);
    EXPECT_TRUE(Has(line, "Završen zaostali proces ")) << e.tail << "\n" << log;
    EXPECT_TRUE(line.size() >= e.tail.size() && kit::EqualNoCase(line.substr(line.size() - e.tail.size()), e.tail))
        << line << "\n" << e.tail;
  }
  for (const Started* s : {&other, &elsewhere}) EXPECT_EQ(lineOf(s->id()), "") << log;
}

// A process id goes to a new process once its own has ended: a job listed earlier whose id
// now names a process that started at another time is not ended, and gets no line.
TEST(LeftoverConsole, AnIdThatNamesAnotherProcessNowIsNotEnded) {
  testsupport::TempDir base;
  const std::string P = base / "prog";
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(P).c_str(), nullptr));
  testsupport::WriteFile(P + "\\cStart.bat", "@echo off\r\nset /p x=\r\n");
  const std::wstring cmd = SystemCmd();
  Started console(cmd, L"\"" + cmd + L"\" /d /v:off /c \"\"" + kit::Wide(P + "\\cStart.bat") + L"\"\"", P);
  ASSERT_TRUE(console.ok());
  std::vector<run::LeftoverJob> jobs;
  for (int i = 0; i < 200; ++i) {
    jobs = run::LeftoverJobs(P);
    if (!jobs.empty()) break;
    Sleep(50);
  }
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(jobs[0].id, console.id());
  ASSERT_NE(jobs[0].created, 0u);

  testsupport::FixedClock clock({2026, 3, 4, 10, 0, 0});
  std::vector<run::LeftoverJob> earlier = jobs;
  earlier[0].created -= 1;  // the one listed then started at another moment
  EXPECT_TRUE(run::EndLeftover(P, earlier, 2000));
  EXPECT_TRUE(console.Running());
  EXPECT_FALSE(testsupport::FileExists(P + "\\backup.log"));
  // The one listed now is it.
  EXPECT_TRUE(run::EndLeftover(P, jobs, 5000));
  EXPECT_FALSE(console.Running());
}

}  // namespace
