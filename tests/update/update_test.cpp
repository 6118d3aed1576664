// The online update against a real HTTP server on 127.0.0.1 (tests/peers/http_peer.py):
// the version check, the download with its size and signature checks, and the swap through
// updbck.bat after which the new program starts, from a program folder with a blank.
#include <winsock2.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "kit/kit.h"
#include "mail/mail.h"
#include "modal.h"
#include "peer.h"
#include "processes.h"
#include "settings/settings.h"
#include "signer.h"
#include "testsupport.h"
#include "update/update.h"

namespace {

using proctest::Within;
using testsupport::FileExists;
using testsupport::ReadFile;

constexpr const char* kWindow = "winupd";
constexpr const char* kUpToDate = "     Koristite zadnju verziju ...";
constexpr const char* kOffer = "Želite instalirati novu verziju?";

struct Seen {
  std::string lab1, lab2;
  bool da = false, ne = false, ok = false;
};

Seen Look() {
  return {kit::GetCaption(kWindow, "lab1"), kit::GetCaption(kWindow, "lab2"),
          kit::GetVisible(kWindow, "but1"), kit::GetVisible(kWindow, "but2"),
          kit::GetVisible(kWindow, "but3")};
}

std::string Reply(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + body;
}

// Every text sent to a window of this thread (WM_SETTEXT), in order, with the window it
// went to; `onText` runs as each arrives, before the window takes it.
class TextsSent {
 public:
  explicit TextsSent(std::function<void(const std::string&)> onText) {
    onText_ = std::move(onText);
    texts_.clear();
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
  }
  ~TextsSent() {
    if (hook_) UnhookWindowsHookEx(hook_);
    onText_ = nullptr;
  }
  TextsSent(const TextsSent&) = delete;
  TextsSent& operator=(const TextsSent&) = delete;
  bool Hooked() const { return hook_ != nullptr; }
  // The texts that went to `window`.
  std::vector<std::string> To(HWND window) const {
    std::vector<std::string> out;
    for (const auto& [to, text] : texts_)
      if (to == window) out.push_back(text);
    return out;
  }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(l);
    if (code == HC_ACTION && m->message == WM_SETTEXT && m->lParam) {
      std::string text = kit::Narrow(reinterpret_cast<const wchar_t*>(m->lParam));
      texts_.emplace_back(m->hwnd, text);
      if (onText_) onText_(text);
    }
    return CallNextHookEx(nullptr, code, w, l);
  }
  static inline std::vector<std::pair<HWND, std::string>> texts_;
  static inline std::function<void(const std::string&)> onText_;
  HHOOK hook_ = nullptr;
};

// Shuts Winsock down under every open socket of the process and starts it again: a socket
// open before is gone, so closing it fails.
void DropSockets() {
  int started = 0;
  while (WSACleanup() == 0) ++started;
  WSADATA data;
  for (int i = 0; i < started; ++i) WSAStartup(MAKEWORD(2, 2), &data);
}

class Update : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer_.Started());
    folder_ = base_ / "Program Files & !x";  // & and ! are plain in the quoted batch lines
    ASSERT_TRUE(CreateDirectoryW(kit::Wide(folder_).c_str(), nullptr));
    settings::UseProgramFolder(folder_);
    settings::State().cServerSize.clear();
    mail::SetUpdateHost({"127.0.0.1", peer_.Port("http")});
    mail::SetTimeouts({2000, 5000});
    update::SetPublicKey(keys_.PublicKey());
    update::SetBatchPauses(1);
    update::BindApp({[this] { scheduler_ += "-"; }, [this] { scheduler_ += "+"; }});
    // Every path the test does not serve: the page a web server gives for a missing file.
    peer_.WriteFile("reply", "HTTP/1.0 404 Not Found\r\n\r\n<html><body>404 Not Found</body></html>");
  }
  void TearDown() override {
    settings::UseProgramFolder("");
    update::SetPublicKey("");
    update::BindApp({});
  }

  void Serve(const std::string& path, const std::string& reply) {
    std::string name = "reply" + path;
    for (char& c : name)
      if (c == '/') c = '_';
    peer_.WriteFile(name, reply);
  }
  void ServeVersion(const std::string& text) { Serve(update::kVersionPath, Reply(text)); }

  // Opens winupd, looks once its check is over (the scheduler is back on), runs `more`
  // inside it.
  Seen Open(const std::function<void()>& more = {}) {
    Seen seen;
    scheduler_.clear();
    EXPECT_TRUE(modaltest::Drive(
        kWindow, update::UPDATE,
        [&] {
          seen = Look();
          if (more) more();
        },
        [this] { return scheduler_ == "-+"; }));
    return seen;
  }

  std::string In(const std::string& name) const { return folder_ + "\\" + name; }

  peers::Peer peer_{"http_peer.py"};
  testsupport::TempDir base_;
  std::string folder_;
  signer::KeyPair keys_;
  std::string scheduler_;
};

TEST_F(Update, SameVersionSaysUpToDateAndTheBatchLiesBesideTheProgram) {
  testsupport::TempDir elsewhere;
  SetCurrentDirectoryW(kit::Wide(elsewhere.path()).c_str());
  ServeVersion("1.83\r\n123456\r\n");
  Seen seen = Open([] { EXPECT_TRUE(modaltest::SavePng(kWindow, "winupd-current.png")); });
  SetCurrentDirectoryW(kit::Wide(testsupport::ProgramFolder()).c_str());
  EXPECT_EQ(seen.lab2, kUpToDate);
  EXPECT_EQ(seen.lab1, "");
  EXPECT_TRUE(seen.ok);
  EXPECT_FALSE(seen.da);
  EXPECT_FALSE(seen.ne);
  EXPECT_EQ(scheduler_, "-+");
  EXPECT_EQ(ReadFile(In("VERZIJA.TXT")), "1.83\r\n123456\r\n");
  EXPECT_TRUE(FileExists(In("updbck.bat")));
  EXPECT_FALSE(FileExists(elsewhere / "updbck.bat"));
  EXPECT_FALSE(FileExists(elsewhere / "VERZIJA.TXT"));
  std::vector<peers::Record> requests = peer_.Records("requests", "request");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Get("request").rfind("GET /UPDATE/BACKUP/RAR/BACKUP.HTML HTTP/1.0\r\n", 0), 0u);
}

// lab1 says "Spojen" and that it loads once the connection is open and before the request
// goes out; after the transfer it says whether the connection closed. The request names
// the program in its User-Agent.
TEST_F(Update, TheStatusFollowsConnectTransferAndClose) {
  ServeVersion("1.83\r\n123456\r\n");
  const std::string port = std::to_string(peer_.Port("http"));
  struct Case {
    const char* name;
    bool closeFails;
    const char* closed;
  } cases[] = {
      {"closed", false, "Veza uspješno zatvorena ..."},
      {"close fails", true, "Error on close connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer_.Clear();
    std::vector<size_t> requestsSeen;  // at "Spojen" and at "Učitavam podatke ..."
    bool fileBeforeClose = false;
    TextsSent texts([&](const std::string& text) {
      if (text == "Spojen" || text == "Učitavam podatke ... pričekajte ..")
        requestsSeen.push_back(peer_.Records("requests", "request").size());
      if (text == "Zatvaram vezu ...") {
        fileBeforeClose = ReadFile(In("VERZIJA.TXT")) == "1.83\r\n123456\r\n";
        if (c.closeFails) DropSockets();
      }
    });
    ASSERT_TRUE(texts.Hooked());
    HWND lab1 = nullptr;
    Open([&] { lab1 = static_cast<HWND>(kit::Handle(kWindow, "lab1")); });
    EXPECT_EQ(texts.To(lab1), (std::vector<std::string>{"Spojen", "Učitavam podatke ... pričekajte ..",
                                                        "Zatvaram vezu ...", c.closed, ""}));
    EXPECT_EQ(requestsSeen, (std::vector<size_t>{0, 0}));
    EXPECT_TRUE(fileBeforeClose);
    std::vector<peers::Record> requests = peer_.Records("requests", "request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Get("request"), "GET /UPDATE/BACKUP/RAR/BACKUP.HTML HTTP/1.0\r\nHost: 127.0.0.1:" +
                                              port + "\r\nUser-Agent: KDX Backup/1.83\r\n\r\n");
  }
}

TEST_F(Update, OffersAnotherVersionOfAShortTextWithASize) {
  struct Case {
    const char* name;
    std::string file;
    bool offered;
    const char* picture;
  } cases[] = {
      {"newer", "1.84\r\n123456\r\n", true, "winupd-offer.png"},
      {"older", "1.79\r\n123456\r\n", true, nullptr},
      {"five characters", "1.840\r\n123456\r\n", false, nullptr},
      {"one line", "1.84\r\n", false, nullptr},
      {"13 digits", "1.84\r\n1234567890123\r\n", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServeVersion(c.file);
    Seen seen = Open([&] {
      if (c.picture) { EXPECT_TRUE(modaltest::SavePng(kWindow, c.picture)); }
    });
    EXPECT_EQ(seen.da, c.offered);
    EXPECT_EQ(seen.ne, c.offered);
    EXPECT_EQ(seen.ok, !c.offered);
    EXPECT_EQ(seen.lab1, c.offered ? kOffer : "");
    EXPECT_EQ(seen.lab2, c.offered ? "Verzija na serveru je " + update::ParseVersionFile(c.file).version
                                   : std::string(kUpToDate));
  }
}

TEST_F(Update, NoServerLeavesTheStatusAndNoButton) {
  mail::SetUpdateHost({"127.0.0.1", peers::ClosedPort()});
  Seen seen = Open();
  EXPECT_EQ(seen.lab1, "Spajanje nije uspjelo ...");
  EXPECT_FALSE(seen.da || seen.ne || seen.ok);
  EXPECT_FALSE(FileExists(In("VERZIJA.TXT")));
  EXPECT_EQ(scheduler_, "-+");
}

TEST_F(Update, AReplyWithoutAnEmptyLineLosesItsFirstThreeCharacters) {
  struct Case {
    std::string reply, file;
  } cases[] = {{"abc1.84\r\n77\r\n", "1.84\r\n77\r\n"}, {"ab", ""}, {"HTTP/1.0 200 OK\r\n\r\n", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    peer_.WriteFile("reply", c.reply);
    update::GETFILEFROMINET("127.0.0.1", peer_.Port("http"), "/x", In("got.txt"));
    EXPECT_TRUE(FileExists(In("got.txt")));
    EXPECT_EQ(ReadFile(In("got.txt")), c.file);
  }
}

TEST_F(Update, ADownloadShortOfTheSizeIsNotInstalled) {
  testsupport::WriteFile(In("backup.exe"), "the old program");
  ServeVersion("1.84\r\n10\r\n");
  Serve(update::kProgramPath, Reply("123456789"));
  Seen after;
  Open([&] {
    modaltest::Click(kWindow, "but1");
    after = Look();
    EXPECT_TRUE(modaltest::SavePng(kWindow, "winupd-short.png"));
  });
  EXPECT_EQ(after.lab1, "Greška u komunikaciji..");
  EXPECT_EQ(after.lab2, "Server (LEN):9Verzija (LEN):10");
  EXPECT_TRUE(after.da && after.ne);  // "Da" tries again
  EXPECT_FALSE(FileExists(In("BACKUP.NEW")));
  EXPECT_EQ(ReadFile(In("backup.exe")), "the old program");
  EXPECT_FALSE(FileExists(In("backup.old")));
  EXPECT_EQ(scheduler_, "-+-+");
}

TEST_F(Update, AnUnsignedOrWronglySignedDownloadIsRefusedAndTheProgramStays) {
  const std::string program = "the new program";
  signer::KeyPair stranger;
  struct Case {
    const char* name;
    std::string signatureReply;  // "" = not served: the server's 404 page
    const char* verdict;
  } cases[] = {
      {"no signature on the server", "", "Potpis nije ispravan."},
      {"an empty signature", Reply(""), "Nova verzija nema potpisa."},
      {"signed by another key", Reply(stranger.SignDer(program)), "Potpis nije ispravan."},
      {"signature of other bytes", Reply(keys_.SignDer(program + "!")), "Potpis nije ispravan."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteFile(In("backup.exe"), "the old program");
    DeleteFileW(kit::Wide(In("backup.log")).c_str());
    ServeVersion("1.84\r\n" + std::to_string(program.size()) + "\r\n");
    Serve(update::kProgramPath, Reply(program));
    Serve(update::kSignaturePath, c.signatureReply.empty() ? "HTTP/1.0 404 Not Found\r\n\r\n<html>404</html>"
                                                           : c.signatureReply);
    Seen after;
    Open([&] {
      modaltest::Click(kWindow, "but1");
      after = Look();
      if (c.signatureReply.empty()) {
        EXPECT_TRUE(modaltest::SavePng(kWindow, "winupd-refused.png"));
      }
    });
    EXPECT_EQ(after.lab1, c.verdict);
    EXPECT_EQ(after.lab2, "Nova verzija nije instalirana.");
    EXPECT_TRUE(after.ok);
    EXPECT_FALSE(after.da || after.ne);
    EXPECT_NE(ReadFile(In("backup.log")).find(std::string("Update: BACKUP.NEW odbijen: ") + c.verdict),
              std::string::npos);
    EXPECT_FALSE(FileExists(In("BACKUP.NEW")));
    EXPECT_FALSE(FileExists(In("BACKUP.SIG")));
    EXPECT_EQ(ReadFile(In("backup.exe")), "the old program");
    EXPECT_FALSE(FileExists(In("backup.old")));
  }
}

TEST_F(Update, ASignedDownloadIsSwappedInAndTheNewProgramRuns) {
  const std::string exe = In("backup.exe");
  const std::string old = ReadFile(testsupport::TestBuild());
  ASSERT_FALSE(old.empty());
  testsupport::WriteFile(exe, old);
  // The same program with bytes after its image: it runs, and its size tells it apart.
  const std::string fresh = old + std::string("\0new version", 12);
  ServeVersion("1.84\r\n" + std::to_string(fresh.size()) + "\r\n");
  Serve(update::kProgramPath, Reply(fresh));
  Serve(update::kSignaturePath, Reply(keys_.SignDer(fresh)));
  Seen after;
  // While the program file comes, "Da" is disabled, and a second STARTUPDATE (a click that
  // the download's waits let through) starts nothing: it would delete the file to install.
  bool loading = false, daEnabled = true;
  TextsSent texts([&](const std::string& text) {
    if (text == "Učitavam ....") loading = true;
    if (!loading || text != "Učitavam podatke ... pričekajte ..") return;
    loading = false;
    daEnabled = IsWindowEnabled(static_cast<HWND>(kit::Handle(kWindow, "but1")));
    EXPECT_TRUE(modaltest::SavePng(kWindow, "winupd-loading.png"));
    update::STARTUPDATE();
  });
  {
    testsupport::AllowMissingNames noMainWindow;  // the update releases Win1, not defined here
    Open([&] {
      modaltest::Click(kWindow, "but1");
      after = Look();
    });
  }
  EXPECT_FALSE(daEnabled);
  EXPECT_EQ(after.lab1, "Nova verzija spremna...");
  EXPECT_EQ(scheduler_, "-+-");  // the program ends with the scheduler off
  int downloads = 0;
  for (const peers::Record& r : peer_.Records("requests", "request"))
    downloads += r.Get("request").rfind(std::string("GET ") + update::kProgramPath + " ", 0) == 0;
  EXPECT_EQ(downloads, 1);

  ASSERT_TRUE(Within(20000, [&] { return testsupport::FileSize(exe) == static_cast<long long>(fresh.size()); }));
  EXPECT_EQ(ReadFile(In("backup.old")), old);
  EXPECT_FALSE(FileExists(In("BACKUP.NEW")));

  // The batch starts the new program without a word: its start-up removes the batch and
  // restarts the log; the help file is missing, so its warning comes before the window.
  DWORD pid = 0;
  ASSERT_TRUE(Within(20000, [&] {
    std::vector<DWORD> running = proctest::ProcessesOf(exe);
    if (!running.empty()) pid = running[0];
    return pid != 0;
  }));
  HWND main = nullptr;
  EXPECT_TRUE(Within(15000, [&] {
    if (HWND box = proctest::VisibleWindowOf(pid, L"#32770", nullptr)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    return (main = proctest::VisibleWindowOf(pid, nullptr, L"KDX Backup podataka")) != nullptr;
  }));
  EXPECT_FALSE(FileExists(In("updbck.bat")));
  const std::string log = ReadFile(In("backup.log"));
  EXPECT_NE(log.find("Početak programa"), std::string::npos);
  EXPECT_NE(log.find("Update: updbck.bat je instalirao novu verziju"), std::string::npos) << log;

  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  if (main) PostMessageW(main, WM_CLOSE, 0, 0);
  if (process && WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the new program did not end on its close box";
    TerminateProcess(process, 1);
  }
  if (process) CloseHandle(process);
}

// Closing the window while the program file or its signature comes cancels the update:
// nothing more is fetched, nothing is left to install, and the program goes on. A server
// that does not answer is not waited for once the window is closed.
TEST_F(Update, ClosingTheWindowDuringTheDownloadInstallsNothing) {
  const std::string program = "the new program";
  struct Case {
    const char* name;
    int closeAt;          // the transfer during which the window is closed (1 the version file)
    bool silent;          // the server takes that request and never answers
    bool programFetched;  // the program file was asked for
  } cases[] = {
      {"program file", 2, false, false},
      {"signature", 3, false, true},
      {"a server that does not answer", 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer_.Clear();
    peer_.Configure("");
    mail::SetTimeouts({2000, 60000});
    testsupport::WriteFile(In("backup.exe"), "the old program");
    DeleteFileW(kit::Wide(In("backup.log")).c_str());
    ServeVersion("1.84\r\n" + std::to_string(program.size()) + "\r\n");
    Serve(update::kProgramPath, Reply(program));
    Serve(update::kSignaturePath, Reply(keys_.SignDer(program)));
    int transfers = 0;
    TextsSent texts([&](const std::string& text) {
      if (text != "Učitavam podatke ... pričekajte .." || ++transfers != c.closeAt) return;
      if (!c.silent) {
        PostMessageW(static_cast<HWND>(kit::Handle(kWindow)), WM_CLOSE, 0, 0);
        return;
      }
      // The close box while the reply is waited for.
      peer_.Configure("silent=1\n");
      SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (kit::IsDefined(kWindow)) PostMessageW(static_cast<HWND>(kit::Handle(kWindow)), WM_CLOSE, 0, 0);
      });
    });
    const ULONGLONG start = GetTickCount64();
    Open([&] { modaltest::Click(kWindow, "but1"); });
    EXPECT_LT(GetTickCount64() - start, 30000u);
    EXPECT_FALSE(kit::IsDefined(kWindow));
    EXPECT_EQ(scheduler_, "-+-+");
    EXPECT_FALSE(FileExists(In("BACKUP.NEW")));
    EXPECT_FALSE(FileExists(In("BACKUP.SIG")));
    EXPECT_EQ(ReadFile(In("backup.exe")), "the old program");
    EXPECT_NE(ReadFile(In("backup.log")).find("Update: prozor je zatvoren za vrijeme preuzimanja - nova "
                                                "verzija nije instalirana"),
              std::string::npos);
    int programs = 0, signatures = 0;
    for (const peers::Record& r : peer_.Records("requests", "request")) {
      programs += r.Get("request").rfind(std::string("GET ") + update::kProgramPath + " ", 0) == 0;
      signatures += r.Get("request").rfind(std::string("GET ") + update::kSignaturePath + " ", 0) == 0;
    }
    EXPECT_EQ(programs, c.programFetched ? 1 : 0);
    EXPECT_EQ(signatures, 0);
  }
  peer_.Configure("");
}

TEST_F(Update, AFolderThatTheBatchCannotNameGetsNoUpdate) {
  const std::string folder = base_ / "prog%dir";
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  settings::UseProgramFolder(folder);
  testsupport::BoxRecorder boxes;
  update::UPDATE();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "STOP");
  EXPECT_NE(boxes.boxes()[0].text.find("Update nije moguć."), std::string::npos);
  EXPECT_FALSE(kit::IsDefined(kWindow));
  EXPECT_FALSE(FileExists(folder + "\\updbck.bat"));
  EXPECT_TRUE(peer_.Records("requests", "request").empty());
}

// Start-up removes a batch left by the update beside the program, whatever folder the
// program was started in; one in the current folder is not the program's.
TEST_F(Update, StartUpRemovesTheBatchBesideTheProgram) {
  testsupport::TempDir elsewhere;
  const std::string exe = In("backup.exe");
  ASSERT_TRUE(CopyFileW(kit::Wide(testsupport::TestBuild()).c_str(), kit::Wide(exe).c_str(), FALSE));
  testsupport::WriteFile(In("updbck.bat"), "echo\r\n");
  testsupport::WriteFile(elsewhere / "updbck.bat", "echo\r\n");
  std::wstring line = L"\"" + kit::Wide(exe) + L"\" XYZ";  // the usage box, then the end
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             kit::Wide(elsewhere.path()).c_str(), &si, &pi));
  HWND box = nullptr;
  EXPECT_TRUE(Within(15000, [&] { return (box = proctest::VisibleWindowOf(pi.dwProcessId, L"#32770", nullptr)) != nullptr; }));
  EXPECT_FALSE(FileExists(In("updbck.bat")));
  EXPECT_TRUE(FileExists(elsewhere / "updbck.bat"));
  if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

}  // namespace
