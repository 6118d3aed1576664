// backup.exe started as a process in a program folder of its own.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <thread>

#include "findwindow.h"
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
  for (int i = 0; i < 1200 && ReadFile(dir / "Backup.ini").find("SifraArhive") == std::string::npos; ++i) Sleep(50);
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

// An archive password that every run would refuse is said at start, not found in a report
// in the morning: a line in backup.log and a box that closes itself (nobody watches the
// service's program); neither holds the password.
TEST(Startup, AnArchivePasswordTheRunWouldRefuseIsSaidAtStart) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "Backup.ini", "[Main]\r\nPakirajSifra=D\r\nSifraArhive=tajna%\r\n");
  ProgramRun run(dir);
  ASSERT_TRUE(run.Start("HIDE"));
  std::wstring box = run.AnswerBox();
  EXPECT_EQ(box.rfind(L"Backup.ini|", 0), 0u) << kit::Narrow(box);
  EXPECT_NE(box.find(kit::Wide("Šifra arhive nije ispravna: šifra sadrži znak %.")), std::wstring::npos)
      << kit::Narrow(box);
  EXPECT_EQ(box.find(L"tajna"), std::wstring::npos);
  std::vector<std::string> log = LogTexts(dir / "backup.log");
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "Šifra arhive nije ispravna: šifra sadrži znak %. Backup neće biti napravljen."),
            1);
  EXPECT_EQ(ReadFile(dir / "backup.log").find("tajna"), std::string::npos);
}

namespace {

// A server on 127.0.0.1 that takes connections and never says a word: the system completes
// the connection, nobody answers it.
class SilentServer {
 public:
  SilentServer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listen_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listen_, 8);
    int size = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() {
    for (SOCKET s : taken_) closesocket(s);
    closesocket(listen_);
  }
  int port() const { return port_; }
  // Takes the next connection within `ms`; false when none came.
  bool Take(unsigned ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listen_, &set);
    timeval tv{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
    if (select(0, &set, nullptr, nullptr, &tv) != 1) return false;
    SOCKET s = accept(listen_, nullptr, nullptr);
    if (s == INVALID_SOCKET) return false;
    taken_.push_back(s);
    return true;
  }

 private:
  SOCKET listen_ = INVALID_SOCKET;
  int port_ = 0;
  std::vector<SOCKET> taken_;
};

void ClickButton(HWND window, HWND button) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// The program of `dir` with its mail settings pointing at 127.0.0.1:mailPort and the probe
// at 127.0.0.1:probePort, started in AUTOSTART mode (no service question) with its help
// file; false when the main window did not show.
bool StartForTestMail(ProgramRun& run, const testsupport::TempDir& dir, int mailPort,
                      int probePort, HWND& win, HWND& testMail) {
  testsupport::WriteFile(dir / "kdxbackup.chm", "ITSF");
  testsupport::WriteFile(dir / "Backup.ini",
                         "[Main]\r\nMailserver=127.0.0.1\r\nMailPort=" +
                             std::to_string(mailPort) +
                             "\r\nFrom=backup@example.com\r\nTo=admin@example.com\r\n"
                             "Subject=Test\r\n");
  SetEnvironmentVariableW(L"BACKUP_TEST_PROBE_HOST",
                          kit::Wide("127.0.0.1:" + std::to_string(probePort)).c_str());
  const bool started = run.Start("autostart");
  SetEnvironmentVariableW(L"BACKUP_TEST_PROBE_HOST", nullptr);
  if (!started) return false;
  std::vector<std::wstring> boxes;
  win = run.WaitWindowAnsweringBoxes(L"KDX Backup podataka", boxes);
  testMail = win ? testsupport::ChildWithText(win, L"Test mail") : nullptr;
  return testMail != nullptr;
}

}  // namespace

// "Test mail" against a server that takes the connection and never answers: while the
// program waits for the greeting, its window answers, a second click starts nothing, and
// closing the window ends the program at once with exit code 0.
TEST(Startup, TestMailWaitingForASilentServerKeepsTheWindowAnswering) {
  SilentServer server;
  testsupport::TempDir dir;
  ProgramRun run(dir);
  HWND win = nullptr, testMail = nullptr;
  ASSERT_TRUE(StartForTestMail(run, dir, server.port(), server.port(), win, testMail));

  ClickButton(win, testMail);
  ASSERT_TRUE(server.Take(10000)) << "no probe";
  ASSERT_TRUE(server.Take(10000)) << "no mail connection";
  // The program now waits up to a minute for the greeting.
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(win, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3000, &answer), 0)
      << "the window does not answer while the server is waited for";
  ClickButton(win, testMail);
  EXPECT_FALSE(server.Take(500)) << "a second Test mail started while one was under way";

  PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.Wait(10000), 0) << "closing the window did not end the program";
}

// A failed Test mail shows its 10-second box; the user closes the main window meanwhile:
// the box goes and the program ends by itself with exit code 0.
TEST(Startup, ClosingTheWindowWhileATimedBoxIsUpEndsTheProgram) {
  SilentServer probe;
  int closedPort = 0;
  {
    SilentServer gone;  // a port that was just given up: nothing listens there
    closedPort = gone.port();
  }
  testsupport::TempDir dir;
  ProgramRun run(dir);
  HWND win = nullptr, testMail = nullptr;
  ASSERT_TRUE(StartForTestMail(run, dir, closedPort, probe.port(), win, testMail));
  ClickButton(win, testMail);
  HWND box = run.WaitWindow(L"#32770", nullptr, 10000);
  ASSERT_NE(box, nullptr) << "no box for the failed connection";
  PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.Wait(8000), 0) << "the program lives on after its window was closed";
}
