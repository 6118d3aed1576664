// winrar.exe and rar.exe as the packing and listing batches run them: exit codes, the
// -ilog file, the bare listing's bytes, files held open by others, and standin.ini.
#include <gtest/gtest.h>
#include <windows.h>

#include "kit/text.h"
#include "testsupport.h"
#include "text.h"

namespace archiver {
namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// A program folder of its own with copies of the stand-ins and, when given, a standin.ini,
// so parallel tests never see each other's controls.
class Standins {
 public:
  // An empty ini writes no standin.ini, so the copies run without any controls.
  explicit Standins(const std::string& ini = {}) {
    for (const char* exe : {"winrar.exe", "rar.exe"})
      CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\" + exe).c_str(),
                kit::Wide(dir_ / exe).c_str(), FALSE);
    if (!ini.empty()) WriteFile(dir_ / "standin.ini", ini);
  }

  // Holds the child's exit code and the raw bytes it wrote to standard output.
  struct Result {
    DWORD exit = 0;
    std::string out;
  };

  // Starts a stand-in with its output into a file; the caller waits.
  HANDLE Start(const char* exe, const std::string& args, const std::string& outFile) {
    // Handles are made inheritable so the child can take them as its standard handles;
    // CreateProcessW is also called with inheritance on.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileW(kit::Wide(outFile).c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(out, INVALID_HANDLE_VALUE) << outFile;
    // Standard input and error go to NUL, so only standard output reaches the file.
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = out;
    si.hStdError = nul;
    // The program path is quoted because the temp folder may hold spaces. args is passed as given,
    // so callers quote their own paths.
    std::wstring cmd = L"\"" + kit::Wide(dir_ / exe) + L"\" " + kit::Wide(args);
    PROCESS_INFORMATION pi{};
    BOOL ok = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &si, &pi);
    // The parent's copies are closed at once; the child keeps its inherited ones until it ends.
    CloseHandle(out);
    CloseHandle(nul);
    EXPECT_TRUE(ok) << kit::Narrow(cmd);
    // Failure returns nullptr, which Run and the hang test check, not INVALID_HANDLE_VALUE.
    if (!ok) return nullptr;
    // Only the process handle is returned, and the caller must close it.
    CloseHandle(pi.hThread);
    return pi.hProcess;
  }

  Result Run(const char* exe, const std::string& args) {
    // A file of its own for every run: Wine may close an ended child's handles a moment
    // after the process counts as ended.
    std::string outFile = dir_ / ("stdout" + std::to_string(++runs_) + ".txt");
    HANDLE p = Start(exe, args, outFile);
    Result r;
    if (!p) return r;
    WaitForSingleObject(p, INFINITE);
    GetExitCodeProcess(p, &r.exit);
    CloseHandle(p);
    r.out = ReadFile(outFile);
    return r;
  }

  // The bare listing, back in Windows-1250 as the run reads it, one entry a line.
  std::vector<std::string> Listing(const std::string& archive, DWORD* exit = nullptr) {
    Result r = Run("rar.exe", "vb \"" + archive + "\"");
    if (exit) *exit = r.exit;
    // The output is decoded as code page 852 and made narrow again, so the lines compare directly
    // with Sources::entry.
    std::string text = kit::Narrow(kit::WideFrom(r.out, 852));
    std::vector<std::string> lines;
    // Only text ended by CR LF becomes a line. A trailing piece without CR LF is dropped, and
    // empty output gives no lines.
    for (size_t at = 0, eol; (eol = text.find("\r\n", at)) != std::string::npos; at = eol + 2)
      lines.push_back(text.substr(at, eol - at));
    return lines;
  }

  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  // Numbers each Run's output file so no two runs share one.
  int runs_ = 0;
};

// A source folder with a few files; "missing.txt" is never made.
class Sources {
 public:
  Sources() {
    // The files sit in a data subfolder, so entries carry a folder name for the folder-matching
    // skip controls.
    CreateDirectoryW(kit::Wide(dir_ / "data").c_str(), nullptr);
    WriteFile(path("a.txt"), "alpha");
    // A non-ASCII name and non-ASCII content exercise code page handling in both names and data.
    WriteFile(path("čaša žđ.txt"), "Čćžšđ");
    WriteFile(path("empty.txt"), "");
  }
  std::string path(const std::string& name) const { return dir_ / ("data\\" + name); }
  // The entry the listing holds for a file: its drive letter, '_', the path from the root.
  std::string entry(const std::string& name) const {
    std::string p = path(name);
    // For example, C:\T\data\a.txt gives C_\T\data\a.txt: the first character, '_', then
    // everything after "C:". This assumes a drive path with the colon at index 1.
    return p.substr(0, 1) + "_" + p.substr(2);
  }
  // Writes list bytes in the run's form: each path in quotes, followed by CR LF.
  std::string List(const std::vector<std::string>& names) const {
    std::string bytes;
    for (const std::string& n : names) {
      bytes += '"';
      bytes += path(n);
      bytes += "\"\r\n";
    }
    return bytes;
  }

 private:
  TempDir dir_;
};

// The switches the packing batch passes, shared by most runs below.
const char* kBatchSwitches = "-dh -inul -ibck -ep3";

TEST(Winrar, ExitCodesLogAndWhatIsPacked) {
  struct Case {
    const char* name;
    std::string ini;
    std::vector<std::string> listed;
    std::string extra;    // more switches
    std::string archive;  // in the program folder
    bool listMissing;
    DWORD exit;
    std::vector<std::string> packed;  // empty: no archive is left
    const char* logHas;               // nullptr: the log stays empty
  };
  const std::vector<std::string> all = {"a.txt", "čaša žđ.txt", "empty.txt"};
  // Some outcomes to note. exit=-1 is read back as 0xFFFFFFFF, since exit codes are DWORDs. skip
  // matches part of a name in any case, so ČAŠA drops čaša žđ.txt. A bad control line is logged
  // but packing still ends with 0.
  const Case cases[] = {
      {"everything", "", all, "", "bck.rar", false, 0, all, nullptr},
      {"a listed file is missing", "", {"a.txt", "missing.txt"}, "", "bck.rar", false, 1,
       {"a.txt"}, "Cannot open"},
      {"nothing listed", "", {}, "", "bck.rar", false, 10, {}, "No files to add"},
      {"list file missing", "", all, "", "bck.rar", true, 6, {}, "Cannot open the list file"},
      {"archive folder missing", "", all, "", "no folder\\bck.rar", false, 9, {}, "Cannot create"},
      {"unknown switch", "", all, "-zz", "bck.rar", false, 7, {}, "Unknown switch -zz"},
      {"exit control", "[winrar]\r\nexit=12\r\n", all, "", "bck.rar", false, 12, all, nullptr},
      {"exit like a killed process", "[winrar]\r\nexit=-1\r\n", all, "", "bck.rar", false,
       0xFFFFFFFF, all, nullptr},
      {"skip control, any case", "[winrar]\r\nskip=ČAŠA\r\n", all, "", "bck.rar", false, 0,
       {"a.txt", "empty.txt"}, nullptr},
      {"skip control with a folder, either slash", "[winrar]\r\nskip=data/čaša\r\n", all, "", "bck.rar", false, 0,
       {"a.txt", "empty.txt"}, nullptr},
      {"wrong control line", "[winrar]\r\nexit=soon\r\n", {"a.txt"}, "", "bck.rar", false, 0,
       {"a.txt"}, "exit needs a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sources src;
    Standins s(c.ini);
    // List, log and archive all live in this case's program folder. "no folder\bck.rar" therefore
    // points into a folder never made.
    std::string list = s.dir() / "listfile.ooo";
    if (!c.listMissing) WriteFile(list, src.List(c.listed));
    std::string archive = s.dir() / c.archive;
    std::string log = s.dir() / "outlog.ooo";
    // An empty extra leaves two spaces in a row, which the parse must tolerate.
    Standins::Result r = s.Run("winrar.exe", std::string("a ") + kBatchSwitches + " " + c.extra +
                                                 " \"-ilog" + log + "\" \"" + archive + "\" \"@" +
                                                 list + "\"");
    EXPECT_EQ(r.exit, c.exit);
    std::string logText = ReadFile(log);
    // When no message is expected, the log must be empty, not merely free of errors.
    if (c.logHas) EXPECT_NE(logText.find(c.logHas), std::string::npos) << logText;
    else EXPECT_EQ(logText, "");
    // These cases fail before anything is packed and must leave no archive file behind.
    if (c.packed.empty()) {
      EXPECT_FALSE(FileExists(archive));
      continue;
    }
    std::vector<std::string> want;
    for (const std::string& n : c.packed) want.push_back(src.entry(n));
    // Listing compares entries in order, so packing must follow the list's order.
    EXPECT_EQ(s.Listing(archive), want);
  }
}

TEST(Winrar, TheLogNamesTheFileThatCouldNotBeOpened) {
  Sources src;
  Standins s;
  WriteFile(s.dir() / "l.ooo", src.List({"missing.txt"}));
  Standins::Result r = s.Run("winrar.exe", "a -ep3 -inul \"-ilog" + (s.dir() / "log.ooo") +
                                               "\" \"" + (s.dir() / "b.rar") + "\" \"@" +
                                               (s.dir() / "l.ooo") + "\"");
  // The missing file gives exit 1, and the log names it by the full path the list holds.
  EXPECT_EQ(r.exit, 1u);
  EXPECT_NE(ReadFile(s.dir() / "log.ooo").find("Cannot open " + src.path("missing.txt")),
            std::string::npos);
}

TEST(Winrar, TheArchiveNeverPacksItself) {
  // As when the target folder lies inside a folder being backed up.
  Sources src;
  Standins s;
  std::string archive = s.dir() / "b.rar";
  // The archive's own path is listed first and must be skipped, leaving only a.txt.
  WriteFile(s.dir() / "l.ooo", "\"" + archive + "\"\r\n" + src.List({"a.txt"}));
  EXPECT_EQ(s.Run("winrar.exe", "a -ep3 \"" + archive + "\" \"@" + (s.dir() / "l.ooo") + "\"").exit, 0u);
  EXPECT_EQ(s.Listing(archive), std::vector<std::string>{src.entry("a.txt")});
}

TEST(Winrar, FilesHeldOpenByAnotherProgram) {
  struct Case {
    const char* name;
    DWORD holderShare;
    bool dh;
    DWORD exit;
  };
  const Case cases[] = {
      {"written by another with read sharing, -dh", FILE_SHARE_READ, true, 0},
      {"written by another with read sharing, no -dh", FILE_SHARE_READ, false, 1},
      {"held without any sharing", 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sources src;
    Standins s;
    // a.txt is held open for reading and writing with the case's sharing. A reader sharing writes
    // gets in only with -dh, which sets openShared. With no sharing, no open succeeds.
    HANDLE held = CreateFileW(kit::Wide(src.path("a.txt")).c_str(), GENERIC_READ | GENERIC_WRITE,
                              c.holderShare, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    WriteFile(s.dir() / "l.ooo", src.List({"a.txt", "empty.txt"}));
    Standins::Result r =
        s.Run("winrar.exe", std::string("a -inul -ep3 ") + (c.dh ? "-dh " : "") + "\"-ilog" +
                                (s.dir() / "log.ooo") + "\" \"" + (s.dir() / "b.rar") + "\" \"@" +
                                (s.dir() / "l.ooo") + "\"");
    // The holder is closed only after the run ends, so a.txt stayed held throughout.
    CloseHandle(held);
    EXPECT_EQ(r.exit, c.exit);
    std::vector<std::string> want;
    // A file that cannot be opened is left out with exit 1. The rest is still packed, so empty.txt
    // is always listed.
    if (c.exit == 0) want.push_back(src.entry("a.txt"));
    want.push_back(src.entry("empty.txt"));
    EXPECT_EQ(s.Listing(s.dir() / "b.rar"), want);
  }
}

TEST(Winrar, HangWaitsUntilEnded) {
  Sources src;
  Standins s("[winrar]\r\nhang=1\r\n");
  WriteFile(s.dir() / "l.ooo", src.List({"a.txt"}));
  HANDLE p = s.Start("winrar.exe", "a \"" + (s.dir() / "b.rar") + "\" \"@" + (s.dir() / "l.ooo") + "\"",
                     s.dir() / "stdout.txt");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(WaitForSingleObject(p, 500), static_cast<DWORD>(WAIT_TIMEOUT));
  TerminateProcess(p, 0xFFFFFFFF);
  WaitForSingleObject(p, INFINITE);
  CloseHandle(p);
  // The kill comes while hanging, and no archive exists afterwards.
  EXPECT_FALSE(FileExists(s.dir() / "b.rar"));
}

TEST(Rar, BareListingIsCodePage852WithBackslashesAndCrLf) {
  // The password string only chooses the case and names the trace; the actual switch is built
  // below. Both runs must list the same names, since vb is given no password.
  for (const char* password : {"", "-pTajna šifra "}) {
    SCOPED_TRACE(password);
    Sources src;
    Standins s;
    WriteFile(s.dir() / "l.ooo", src.List({"a.txt", "čaša žđ.txt"}));
    std::string archive = s.dir() / "b.rar";
    ASSERT_EQ(s.Run("winrar.exe", std::string("a ") + (*password ? "\"-pTajna šifra\" " : "") +
                                      "-ep3 \"" + archive + "\" \"@" + (s.dir() / "l.ooo") + "\"")
                  .exit,
              0u);
    Standins::Result r = s.Run("rar.exe", "vb \"" + archive + "\"");
    EXPECT_EQ(r.exit, 0u);
    std::wstring want;
    for (const char* n : {"a.txt", "čaša žđ.txt"}) want += kit::Wide(src.entry(n)) + L"\r\n";
    // The whole expected text, backslashes and CR LF included, is encoded with kConsole852.
    EXPECT_EQ(r.out, FromWide(want, kConsole852));
    // č of code page 852 (0x9F), not of Windows-1250 (0xE8).
    EXPECT_NE(r.out.find('\x9F'), std::string::npos);
    EXPECT_EQ(r.out.find('\xE8'), std::string::npos);
  }
}

TEST(Rar, ErrorsAndControls) {
  Sources src;
  Standins packer;
  WriteFile(packer.dir() / "l.ooo", src.List({"a.txt", "čaša žđ.txt"}));
  std::string archive = packer.dir() / "b.rar";
  ASSERT_EQ(packer.Run("winrar.exe", "a -ep3 \"" + archive + "\" \"@" + (packer.dir() / "l.ooo") + "\"").exit,
            0u);
  // The good archive's bytes are the base for the cut and damaged copies.
  std::string bytes = ReadFile(archive);
  // Cut inside the second file's data: the first name is still printed.
  std::string cut = packer.dir() / "cut.rar";
  WriteFile(cut, bytes.substr(0, bytes.size() - 20));
  // The packer's cut control: the end of a.txt's data and the end block are missing.
  Standins cutter("[winrar]\r\ncut=10\r\n");
  WriteFile(cutter.dir() / "l.ooo", src.List({"a.txt"}));
  std::string cutPacked = cutter.dir() / "c.rar";
  ASSERT_EQ(cutter.Run("winrar.exe", "a -ep3 \"" + cutPacked + "\" \"@" + (cutter.dir() / "l.ooo") + "\"").exit,
            0u);
  std::string text = packer.dir() / "text.rar";
  WriteFile(text, "not an archive at all");
  std::string corrupt = packer.dir() / "corrupt.rar";
  std::string flipped = bytes;
  // XOR with 0x55 changes the byte whatever its value.
  flipped[20] ^= 0x55;  // inside the main header
  WriteFile(corrupt, flipped);

  struct Case {
    const char* name;
    std::string ini;
    std::string archive;
    DWORD exit;
    std::vector<std::string> listed;
  };
  // Exit 6 means the archive is missing, 2 means it is not an archive, and 3 means it is cut or
  // damaged. A cut archive still lists names read before the damage. The exit control changes only
  // the code, and rar.exe ignores the [winrar] section.
  const Case cases[] = {
      {"missing archive", "", packer.dir() / "none.rar", 6, {}},
      {"not an archive", "", text, 2, {}},
      {"cut short", "", cut, 3, {src.entry("a.txt")}},
      {"header damaged", "", corrupt, 3, {}},
      {"cut by the packer's control", "", cutPacked, 3, {src.entry("a.txt")}},
      {"skip control", "[rar]\r\nskip=Čaša\r\n", archive, 0, {src.entry("a.txt")}},
      // The listing prints "\" between folders, the archive stores "/": either matches.
      {"skip control with a folder, as the listing prints it", "[rar]\r\nskip=data\\čaša\r\n", archive, 0,
       {src.entry("a.txt")}},
      {"skip control with a folder, as the archive stores it", "[rar]\r\nskip=data/čaša\r\n", archive, 0,
       {src.entry("a.txt")}},
      {"exit control", "[rar]\r\nexit=3\r\n", archive, 3, {src.entry("a.txt"), src.entry("čaša žđ.txt")}},
      {"the other section does nothing", "[winrar]\r\nexit=3\r\nskip=a\r\n", archive, 0,
       {src.entry("a.txt"), src.entry("čaša žđ.txt")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the listing copy gets this case's ini; packer and cutter made the archives with their
    // own folders.
    Standins s(c.ini);
    DWORD exit = 0;
    // The listing is read even when rar.exe fails, so names printed before the error count.
    EXPECT_EQ(s.Listing(c.archive, &exit), c.listed);
    EXPECT_EQ(exit, c.exit);
  }
}

}  // namespace
}  // namespace archiver
