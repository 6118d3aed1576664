// backup.exe and its Backup.ini as a user meets them: closed from outside, at the end of
// the session, the file held by another process, two instances on one program folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "program_run.h"
#include "programdir.h"
#include "testsupport.h"

using programrun::FindChild;
using programrun::LogTexts;
using programrun::ProgramRun;
using testsupport::ReadFile;

namespace {

// Every key of a file's text with its value, as the lines stand.
std::map<std::string, std::string> IniValuesOf(const std::string& text) {
  std::map<std::string, std::string> values;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    if (end == std::string::npos) break;
    pos = end + 2;
  }
  return values;
}

std::map<std::string, std::string> IniValues(const std::string& path) {
  return IniValuesOf(ReadFile(path));
}

// A complete file that an untouched program writes back unchanged: its combo positions,
// flags and texts are what the controls show after the load.
std::string FullIni(const testsupport::TempDir& dir) {
  return "[Main]\r\nDir1=C:\\Podaci\r\nDir2=D:\\Računi\r\nOdrediste=E:\\BACKUP\r\n"
         "Nazivbck=Backup_DDMMGG\r\nBrisistari=D\r\nBrisidani=30\r\nBrisiGD=D\r\n"
         "BrisiGDkoliko=3\r\nBrisiext=fax,tif\r\nBrisidir=temp\r\nMailserver=smtp.example.com\r\n"
         "MailPort=25\r\nMailUser=korisnik\r\nMailPass=\r\nFrom=backup@example.com\r\n"
         "To=admin@example.com\r\nSubject=FIRMA: Backup podataka DD.MM.GGGG\r\nSaljimail=D\r\n"
         "Saljigreske=N\r\nAutoBackup=N\r\nSati=04\r\nMinute=00\r\nPokreni=\r\nPakirajSifra=N\r\n"
         "Kopiranje=N\r\nGasenje=N\r\nZapisOK=N\r\nMemStick=N\r\nCDR=0\r\nSnimiCD=N\r\n"
         "Trelvanka=12345\r\nRarpath=" +
         dir.path() + "\r\nLadica=D\r\nSifraArhive=\r\n";
}

// A program folder with a full Backup.ini and a help file (so no warning box waits).
void LayOut(const testsupport::TempDir& dir) {
  testsupport::WriteFile(dir / "Backup.ini", FullIni(dir));
  testsupport::WriteFile(dir / "kdxbackup.chm", "");
}

// Runs a program of Wine's own (taskkill) and waits for its end; its exit code.
long RunTool(const std::wstring& command) {
  std::wstring cmd = command;
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &si, &pi))
    return -1;
  WaitForSingleObject(pi.hProcess, 15000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<long>(code);
}

// Types into an edit box of another process as the keyboard does: all of it replaced.
void Type(HWND edit, const std::wstring& text) {
  SendMessageW(edit, EM_SETSEL, 0, -1);
  for (wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 0);
  // Posted keys come after any message sent meanwhile: wait until they are all taken.
  HWND parent = GetParent(edit);
  for (int i = 0; i < 200 && !FindChild(parent, L"Edit", text); ++i) Sleep(25);
}

// Starts the program in `mode` and finds its main window and the text box of the target
// folder (T_gdje) once it shows the file's value; both null when they did not come.
struct Started {
  HWND win = nullptr;
  HWND target = nullptr;
};
Started StartShowingTarget(ProgramRun& run, const char* mode) {
  Started s;
  if (!run.Start(mode) || !(s.win = run.WaitMainWindow())) return s;
  s.target = FindChild(s.win, L"Edit", L"E:\\BACKUP", 10000);
  return s;
}

}  // namespace

// taskkill without /F sends a close request to every top-level window of the process, the
// drop-down lists of the combo boxes and the tooltip among them.
TEST(BackupIni, ClosedFromOutsideTheExitSaveChangesNothing) {
  for (const char* mode : {"HIDE", "AUTOSTART"}) {
    SCOPED_TRACE(mode);
    testsupport::TempDir dir;
    LayOut(dir);
    std::map<std::string, std::string> before = IniValues(dir / "Backup.ini");
    ASSERT_EQ(before.size(), 34u);
    // An image name of its own: the close request reaches no other test's program.
    ProgramRun run(dir, "backup_tk.exe");
    ASSERT_TRUE(run.Start(mode));
    ASSERT_NE(run.WaitMainWindow(), nullptr);
    EXPECT_EQ(RunTool(L"taskkill.exe /IM backup_tk.exe"), 0);
    EXPECT_EQ(run.Wait(), 0);
    std::map<std::string, std::string> after = IniValues(dir / "Backup.ini");
    for (const auto& [key, value] : before) EXPECT_EQ(after[key], value) << key;
  }
}

TEST(BackupIni, SessionEndSavesAnEditNotYetLeft) {
  testsupport::TempDir dir;
  LayOut(dir);
  ProgramRun run(dir);
  auto [win, target] = StartShowingTarget(run, "AUTOSTART");
  ASSERT_NE(target, nullptr);
  Type(target, L"F:\\Nova mapa");

  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutW(win, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                  10000, &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the session may end";
  ASSERT_TRUE(SendMessageTimeoutW(win, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                  10000, &answer));
  EXPECT_EQ(IniValues(dir / "Backup.ini")["Odrediste"], "F:\\Nova mapa");
  EXPECT_EQ(IniValues(dir / "Backup.ini")["BrisiGDkoliko"], "3");

  PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.Wait(), 0);
}

namespace {

// Backup.ini held by the test as another program would: without sharing (`share` 0) nobody
// reads it; with FILE_SHARE_READ it can be read but not written.
HANDLE Hold(const std::string& path, DWORD share) {
  return CreateFileW(kit::Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

size_t Count(const std::vector<std::string>& lines, const std::string& part) {
  size_t n = 0;
  for (const std::string& line : lines) n += line.find(part) != std::string::npos;
  return n;
}

}  // namespace

TEST(BackupIni, AFileHeldAtStartIsNotWipedByTheExit) {
  testsupport::TempDir dir;
  LayOut(dir);
  HANDLE held = Hold(dir / "Backup.ini", 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ProgramRun run(dir);
  ASSERT_TRUE(run.Start("HIDE"));
  std::wstring box = run.AnswerBox();
  EXPECT_NE(box.find(L"DOS ERROR: 32"), std::wstring::npos) << box;
  EXPECT_NE(box.find(kit::Wide(dir / "Backup.ini")), std::wstring::npos) << box;
  CloseHandle(held);

  HWND win = run.WaitWindow(L"KitWindow", L"KDX Backup podataka", 5000, false);
  ASSERT_NE(win, nullptr);
  PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(ReadFile(dir / "Backup.ini"), FullIni(dir));
  EXPECT_EQ(Count(LogTexts(dir / "backup.log"), dir / "Backup.ini"), 1u);
}

TEST(BackupIni, AFileThatCannotBeWrittenKeepsTheEditsInMemory) {
  testsupport::TempDir dir;
  LayOut(dir);
  ProgramRun run(dir);
  auto [win, target] = StartShowingTarget(run, "AUTOSTART");
  ASSERT_NE(target, nullptr);
  Type(target, L"F:\\Moje");

  HANDLE held = Hold(dir / "Backup.ini", FILE_SHARE_READ);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  PostMessageW(win, WM_SYSCOMMAND, SC_MINIMIZE, 0);  // to the tray, with a save
  std::wstring box = run.AnswerBox();
  EXPECT_NE(box.find(L"DOS ERROR: 32"), std::wstring::npos) << box;
  EXPECT_NE(box.find(kit::Wide(dir / "Backup.ini")), std::wstring::npos) << box;
  EXPECT_EQ(FindChild(win, L"Edit", L"F:\\Moje"), target) << "the edit is not put back";
  EXPECT_EQ(ReadFile(dir / "Backup.ini"), FullIni(dir));
  CloseHandle(held);

  PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(IniValues(dir / "Backup.ini")["Odrediste"], "F:\\Moje");
  EXPECT_EQ(Count(LogTexts(dir / "backup.log"), dir / "Backup.ini"), 1u);
}

// The service's instance and the user's side by side on one program folder.
TEST(BackupIni, TwoInstancesKeepEachOthersSavedChanges) {
  testsupport::TempDir dir;
  LayOut(dir);
  ProgramRun first(dir, "backup.exe"), second(dir, "backup_b.exe");
  Started one = StartShowingTarget(first, "HIDE");
  ASSERT_NE(one.target, nullptr);
  HWND firstWin = one.win;
  HWND firstName = FindChild(firstWin, L"Edit", L"Backup_DDMMGG");
  ASSERT_NE(firstName, nullptr);
  Started two = StartShowingTarget(second, "HIDE");
  ASSERT_NE(two.target, nullptr);
  HWND secondWin = two.win, secondTarget = two.target;

  Type(secondTarget, L"F:\\Od drugog");
  PostMessageW(secondWin, WM_CLOSE, 0, 0);
  ASSERT_EQ(second.Wait(), 0);
  Type(firstName, L"Prvi_DDMMGG");
  PostMessageW(firstWin, WM_CLOSE, 0, 0);
  ASSERT_EQ(first.Wait(), 0);

  std::map<std::string, std::string> expect = IniValuesOf(FullIni(dir));
  expect["Odrediste"] = "F:\\Od drugog";
  expect["Nazivbck"] = "Prvi_DDMMGG";
  std::map<std::string, std::string> after = IniValues(dir / "Backup.ini");
  for (const auto& [key, value] : expect) EXPECT_EQ(after[key], value) << key;
}

namespace {

// What the program logged while it waited for the held file, and whether it ended in time.
bool RunHolding(e2e::ProgramDir& p, HANDLE& held, bool release, e2e::Outcome& out) {
  const std::string waiting = "Backup.ini se ne moze procitati (DOS ERROR: 32), citanje se ponavlja";
  auto logged = [&] {
    for (const std::string& field : p.Log())
      if (field.rfind(waiting, 0) == 0) return true;
    return false;
  };
  if (!p.Start("START")) return false;
  bool running = true;
  const ULONGLONG until = GetTickCount64() + 90000;
  while ((running = p.Poll(out)) && GetTickCount64() < until) {
    // Let go once the program has found the file held: its next try reads it.
    if (release && held != INVALID_HANDLE_VALUE && logged()) {
      CloseHandle(held);
      held = INVALID_HANDLE_VALUE;
    }
  }
  out.exitCode = p.Stop();
  return !running && logged();
}

}  // namespace

// A scheduled START as a scanner or a sync client holds Backup.ini without sharing: the
// start reads it again for a while. Held for a moment, the night's backup is made; held
// all along, the report in backup.tmp says why nothing was, and the file stays as it was.
TEST(BackupIni, AStartRunWaitsForAFileHeldForAMoment) {
  e2e::ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({});
  HANDLE held = Hold(p / "Backup.ini", 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  e2e::Outcome out;
  ASSERT_TRUE(RunHolding(p, held, true, out));
  EXPECT_EQ(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(out.exitCode, 0);
  for (const e2e::Box& box : out.boxes) EXPECT_EQ(box.text.find("DOS ERROR"), std::string::npos) << box.text;
  EXPECT_EQ(e2e::ArchiveNames(p.Target() + "\\Backup_" + e2e::kDate + ".rar").size(), 1u);
}

TEST(BackupIni, AStartRunGivesUpOnAFileHeldAllAlongAndSaysSo) {
  e2e::ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({});
  const std::string before = ReadFile(p / "Backup.ini");
  HANDLE held = Hold(p / "Backup.ini", 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  e2e::Outcome out;
  const bool ended = RunHolding(p, held, false, out);
  CloseHandle(held);
  ASSERT_TRUE(ended);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(ReadFile(p / "Backup.ini"), before);
  // No name was read either: the report is the one .html file there.
  std::string report;
  for (const std::string& name : testsupport::Entries(p / "backup.tmp"))
    if (name.size() > 5 && name.substr(name.size() - 5) == ".html") report = e2e::Text(p / "backup.tmp\\" + name);
  const std::string why = "Backup nije napravljen jer se postavke ne mogu pročitati iz " + (p / "Backup.ini") +
                          " (DOS ERROR: 32)!";
  EXPECT_NE(report.find(why), std::string::npos) << report;
  EXPECT_EQ(report.find("nije upisano"), std::string::npos) << report;
  EXPECT_TRUE(p.LogHas(why));
}
