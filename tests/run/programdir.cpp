/*
 * Sets up and drives end-to-end runs of backup.exe. The ProgramDir constructor lays out a program
 * folder with the test build and the archiver copies, and WriteIni, AddSources and StandinControls
 * fill in its settings and a dated source tree. Start and StartAnother launch the program with an
 * environment that always carries the test clock and a refused power-off. Run repeats Poll, which
 * reads and dismisses dialogs, until the process ends or time runs out, and Stop then takes the
 * exit code and clears pi_ so the destructor does not stop it twice. Log splits backup.log into
 * fields, and Unix runs shell commands through a script and a marker file to check archives.
 */
#include "programdir.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>

#include "findwindow.h"
#include "kit/text.h"

namespace e2e {

namespace {

void CopyProgram(const std::string& name, const std::string& to) {
  CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\" + name).c_str(), kit::Wide(to).c_str(), FALSE);
}

void MakeFolders(const std::string& file) {
  // The search starts at index 3 to pass the drive root "C:\", and each ancestor folder is made in
  // turn; the last part, the file name, is never made. For "C:\e2e\src\a\b.txt" it makes C:\e2e,
  // C:\e2e\src and C:\e2e\src\a.
  for (size_t at = file.find('\\', 3); at != std::string::npos; at = file.find('\\', at + 1))
    CreateDirectoryW(kit::Wide(file.substr(0, at)).c_str(), nullptr);
}

std::wstring EnvironmentWith(const std::map<std::string, std::string>& extra) {
  std::map<std::wstring, std::wstring> vars;
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (wchar_t* e = env; *e; e += wcslen(e) + 1) {
      std::wstring entry = e;
      // The name search starts at index 1 because the hidden per-drive entries begin with '=' (as
      // in "=C:=C:\..."); their names keep that leading '='.
      size_t eq = entry.find(L'=', 1);
      if (eq != std::wstring::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    FreeEnvironmentStringsW(env);
  }
  // These are set after the inherited variables so they override them, and `extra` is applied last
  // so a test can override even these.
  vars[L"BACKUP_TEST_CLOCK"] = kit::Wide(kClock);
  vars[L"BACKUP_TEST_POWEROFF"] = L"refuse";
  for (const auto& [k, v] : extra) vars[kit::Wide(k)] = kit::Wide(v);
  std::wstring block;
  for (const auto& [k, v] : vars) {
    block += k + L"=" + v;
    block.push_back(L'\0');
  }
  // Each entry ends in a null and the block ends in one more; std::map has already put the names
  // in sorted order.
  block.push_back(L'\0');
  return block;
}

// Texts of a dialog box and its children.
Box ReadBox(HWND box) {
  wchar_t buf[4096] = {};
  GetWindowTextW(box, buf, 4096);
  Box b{kit::Narrow(buf), {}};
  EnumChildWindows(
      box,
      [](HWND c, LPARAM p) -> BOOL {
        wchar_t cls[32] = {}, t[4096] = {};
        GetClassNameW(c, cls, 32);
        GetWindowTextW(c, t, 4096);
        // Only Static controls count, so button captions are left out; their texts are joined with
        // no separator.
        if (std::wstring(cls) == L"Static" && t[0]) reinterpret_cast<Box*>(p)->text += kit::Narrow(t);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&b));
  return b;
}

// Ends the stand-ins a run left behind (a hanging archiver), so the folder can go.
void EndStandinsOf(const std::string& folder) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e)) {
    std::wstring exe = e.szExeFile;
    // _wcsicmp returns nonzero on a mismatch, so only the three program names get past this test.
    if (_wcsicmp(exe.c_str(), L"winrar.exe") && _wcsicmp(exe.c_str(), L"rar.exe") &&
        _wcsicmp(exe.c_str(), L"backup.exe"))
      continue;
    HANDLE p = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, e.th32ProcessID);
    if (!p) continue;
    wchar_t path[MAX_PATH] = {};
    DWORD n = MAX_PATH;
    // Comparing against the folder plus a backslash keeps "C:\e2e\prog x\rar.exe" from matching
    // the folder "C:\e2e\prog"; the comparison ignores case.
    if (QueryFullProcessImageNameW(p, 0, path, &n) &&
        kit::EqualNoCase(kit::Narrow(path).substr(0, folder.size() + 1), folder + "\\"))
      TerminateProcess(p, 1);
    CloseHandle(p);
  }
  CloseHandle(snap);
}

}  // namespace

// Not below the temp folder: its name holds TEMP, which the default folder rule excludes.
ProgramDir::ProgramDir(const std::string& name)
    : dir_("C:\\e2e"), program_(dir_ / name), source_(dir_ / "src"), target_(dir_ / "target") {
  for (const std::string& f : {program_, source_}) CreateDirectoryW(kit::Wide(f).c_str(), nullptr);
  CopyFileW(kit::Wide(testsupport::TestBuild()).c_str(), kit::Wide(*this / "backup.exe").c_str(), FALSE);
  for (const char* exe : {"winrar.exe", "rar.exe"}) CopyProgram(exe, *this / exe);
  testsupport::WriteFile(*this / "kdxbackup.chm", "help");
}

ProgramDir::~ProgramDir() {
  // Stop runs only while a process is still held, because Stop zeroes pi_.
  if (pi_.hProcess) Stop();
  EndStandinsOf(program_);
  Sleep(100);
}

void ProgramDir::WriteIni(const Keys& keys) {
  Keys all = {
      {"Dir1", source_},      {"Odrediste", target_}, {"Nazivbck", "Backup_DDMMGG"},
      {"Brisistari", "N"},    {"Brisidani", "30"},    {"BrisiGD", "N"},
      {"BrisiGDkoliko", "0"}, {"Brisiext", "fax,txt"}, {"Brisidir", "temp"},
      {"Saljimail", "N"},     {"Saljigreske", "N"},   {"AutoBackup", "N"},
      {"Sati", "04"},         {"Minute", "00"},       {"Kopiranje", "N"},
      {"Gasenje", "N"},       {"ZapisOK", "N"},       {"MemStick", "N"},
      {"CDR", "0"},           {"SnimiCD", "N"},       {"Ladica", "D"},
      {"PakirajSifra", "N"},  {"Rarpath", program_},
  };
  // Test keys replace the defaults, and the map writes every key in sorted name order, not in the
  // order listed above.
  for (const auto& [k, v] : keys) all[k] = v;
  std::string ini = "[Main]\r\n";
  for (const auto& [k, v] : all) ini += k + "=" + v + "\r\n";
  testsupport::WriteFile(*this / "Backup.ini", ini);
}

void ProgramDir::AddSources(const std::vector<SourceFile>& files) {
  for (const SourceFile& f : files) {
    std::string path = source_ + "\\" + f.path;
    MakeFolders(path);
    testsupport::WriteFile(path, f.content);
    SetAge(path, f.ageDays);
    if (f.hidden) SetFileAttributesW(kit::Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
  }
}

void ProgramDir::StandinControls(const std::string& ini) { testsupport::WriteFile(*this / "standin.ini", ini); }

bool ProgramDir::Start(const std::string& word, const std::map<std::string, std::string>& env) {
  return StartAnother(word, env, pi_);
}

bool ProgramDir::StartAnother(const std::string& word, const std::map<std::string, std::string>& env,
                              PROCESS_INFORMATION& pi) {
  // The path is quoted because the program folder may contain spaces.
  std::wstring cmd = L"\"" + kit::Wide(*this / "backup.exe") + L"\" " + kit::Wide(word);
  std::wstring block = EnvironmentWith(env);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  // A busy machine makes Wine refuse a start now and then (ERROR_INTERNAL_ERROR): nothing
  // started, so it is tried again, as the program does with its own jobs.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                       kit::Wide(program_).c_str(), &si, &pi))
      return true;
    const DWORD error = GetLastError();
    std::fprintf(stderr, "backup.exe %s could not be started (error %lu, try %d)\n", word.c_str(), error, attempt);
    // Only resource-style errors are retried, at most five tries one second apart; any other error
    // fails at once.
    const bool passing = error == ERROR_INTERNAL_ERROR || error == ERROR_NOT_ENOUGH_MEMORY ||
                         error == ERROR_OUTOFMEMORY || error == ERROR_NO_SYSTEM_RESOURCES ||
                         error == ERROR_COMMITMENT_LIMIT;
    if (!passing || attempt == 5) return false;
    Sleep(1000);
  }
}

bool ProgramDir::Poll(Outcome& seen) {
  // #32770 is the dialog window class. A box that is still shown on the next poll has the same
  // title and text, so it is not recorded twice.
  if (HWND box = testsupport::VisibleWindow(pi_.dwProcessId, L"#32770", nullptr)) {
    Box b = ReadBox(box);
    if (seen.boxes.empty() || seen.boxes.back().text != b.text || seen.boxes.back().title != b.title)
      seen.boxes.push_back(b);
    // The message is posted, not sent, so Poll does not block on the box; the box is answered as
    // if OK were pressed.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  // The 50 ms wait also paces Run's loop, which has an empty body.
  return WaitForSingleObject(pi_.hProcess, 50) != WAIT_OBJECT_0;
}

long ProgramDir::Stop() {
  DWORD code = static_cast<DWORD>(-1);
  // A process that already ended gives its real exit code; one that is still running is terminated
  // and keeps -1, which Run then reports.
  if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0) {
    GetExitCodeProcess(pi_.hProcess, &code);
  } else {
    TerminateProcess(pi_.hProcess, 1);
    WaitForSingleObject(pi_.hProcess, 5000);
  }
  CloseHandle(pi_.hProcess);
  CloseHandle(pi_.hThread);
  pi_ = {};
  return static_cast<long>(code);
}

Outcome ProgramDir::Run(const std::string& word, const std::map<std::string, std::string>& env, DWORD ms) {
  Outcome out;
  if (!Start(word, env)) return out;
  ULONGLONG until = GetTickCount64() + ms;
  bool running = true;
  while ((running = Poll(out)) && GetTickCount64() < until) {
  }
  // If time ran out, Stop's code is ignored and the outcome stays -1, as Outcome documents.
  out.exitCode = running ? -1 : 0;
  long code = Stop();
  if (!running) out.exitCode = code;
  return out;
}

std::vector<std::string> ProgramDir::Log() const {
  std::vector<std::string> fields;
  std::string text = testsupport::ReadFile(*this / "backup.log");
  // Lines are split on CRLF, so a last line without one is dropped. The field is the text after
  // the first " : " without its trailing tab: "x : y\t" gives "y".
  for (size_t at = 0, nl; (nl = text.find("\r\n", at)) != std::string::npos; at = nl + 2) {
    std::string line = text.substr(at, nl - at);
    size_t sep = line.find(" : ");
    std::string field = sep == std::string::npos ? line : line.substr(sep + 3);
    if (!field.empty() && field.back() == '\t') field.pop_back();
    fields.push_back(field);
  }
  return fields;
}

bool ProgramDir::LogHas(const std::string& field) const {
  std::vector<std::string> log = Log();
  return std::find(log.begin(), log.end(), field) != log.end();
}

std::string UnixPath(const std::string& windowsPath) {
  std::string quoted = "'";
  for (char c : testsupport::WineUnixPath(windowsPath))
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Unix(const std::string& command) {
  // Wine starts a Unix program but hands it no Windows handles: the command runs from a
  // script file, its output goes to a file, and its end is seen by a marker file.
  testsupport::TempDir work;
  std::string out = work / "out", done = work / "done", script = work / "script.sh";
  // The command's output and errors go to `out`; its exit status is written to `done` only after
  // it ends, so `done` marks completion.
  testsupport::WriteFile(script, "(" + command + ") >" + UnixPath(out) + " 2>&1\necho $? >" +
                                     UnixPath(done) + "\n");
  std::wstring cmd = L"/bin/sh \"" + kit::Wide(testsupport::WineUnixPath(script)) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(L"/bin/sh", cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &si, &pi))
    return "cannot start /bin/sh";
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  // Waits at most 600 × 50 ms, 30 s, for the marker; on a timeout whatever `out` holds is
  // returned.
  for (int i = 0; i < 600 && !testsupport::FileExists(done); ++i) Sleep(50);
  Sleep(20);
  return testsupport::ReadFile(out);
}

std::vector<std::string> ArchiveNames(const std::string& archive) {
  // Errors are discarded, and text after the last newline is not listed.
  std::string text = Unix("bsdtar -tf " + UnixPath(archive) + " 2>/dev/null");
  std::vector<std::string> names;
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    names.push_back(text.substr(at, nl - at));
  return names;
}

std::string Text(const std::string& file) { return testsupport::ReadFile(file); }

void SetAge(const std::string& file, int days) {
  // The fields are year, month, day of week, day, hour and so on: 2026-03-04 10:00, a Wednesday,
  // the same moment as kClock, taken as local time.
  SYSTEMTIME st{2026, 3, 0, 4, 10, 0, 0, 0};
  FILETIME local, utc;
  SystemTimeToFileTime(&st, &local);
  ULARGE_INTEGER t{{local.dwLowDateTime, local.dwHighDateTime}};
  // One day is 24 × 3600 × 10^7 ticks of 100 ns. With days = 2 the local time becomes 2026-03-02
  // 10:00, which is then converted to UTC.
  t.QuadPart -= static_cast<ULONGLONG>(days) * 24 * 3600 * 10000000ULL;
  local = {t.LowPart, t.HighPart};
  LocalFileTimeToFileTime(&local, &utc);
  HANDLE h = CreateFileW(kit::Wide(file).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  // Only the last write time changes; the creation and access times are left as they are.
  SetFileTime(h, nullptr, nullptr, &utc);
  CloseHandle(h);
}

}  // namespace e2e
