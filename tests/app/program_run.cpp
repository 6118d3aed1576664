/*
 * Starts a copy of the test build as a separate process in a temporary folder, then finds, reads
 * and answers that process's windows from outside. Window searches enumerate top-level windows and
 * keep those whose owning process id is the started process's. Texts are read by messages sent to
 * the window with timeouts. The wait helpers poll every 50 ms and give up early once the process
 * has ended. Start has to succeed before the searches, waits or Wait mean anything, and the
 * destructor ends a process still running.
 */
#include "program_run.h"

namespace programrun {

namespace {

// Asked of the window itself: GetWindowText of another process's control gives only the
// text it was created with.
std::wstring TextOf(HWND h) {
  DWORD_PTR n = 0;
  // A hung window makes this give an empty string after 5 seconds instead of blocking the test.
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &n)) return {};
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, 5000, &got);
  // got counts the characters copied without the terminator; if the get fails it stays 0 and the
  // text is empty.
  text.resize(static_cast<size_t>(got));
  return text;
}

std::wstring ClassOf(HWND h) {
  wchar_t c[256] = {};
  GetClassNameW(h, c, 256);
  return c;
}

SeenWindow Seen(HWND h) {
  // The third field gathers the text of every descendant, each followed by "|": a box with a
  // static "Greška" and an "OK" button gives "Greška|OK|".
  SeenWindow w{ClassOf(h), TextOf(h), {}};
  EnumChildWindows(
      h,
      [](HWND c, LPARAM q) -> BOOL {
        reinterpret_cast<SeenWindow*>(q)->text += TextOf(c) + L"|";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&w));
  return w;
}

HWND FindChildNow(HWND parent, const wchar_t* cls, const std::wstring& text) {
  struct Search {
    const wchar_t* cls;
    const std::wstring* text;
    HWND found;
  } s{cls, &text, nullptr};
  EnumChildWindows(
      parent,
      [](HWND c, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        // The class is compared ignoring case, the text exactly; the first match stops the
        // enumeration.
        if (_wcsicmp(ClassOf(c).c_str(), s->cls) == 0 && TextOf(c) == *s->text) {
          s->found = c;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace

std::vector<SeenWindow> WindowsOf(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<SeenWindow> found;
  } s{pid, {}};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        // Hidden windows of the process are skipped.
        if (owner == s->pid && IsWindowVisible(h)) s->found.push_back(Seen(h));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND FindWindowOf(DWORD pid, const wchar_t* cls, const wchar_t* title, bool visibleOnly) {
  struct Search {
    DWORD pid;
    const wchar_t* cls;
    const wchar_t* title;
    bool visibleOnly;
    HWND found;
  } s{pid, cls, title, visibleOnly, nullptr};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        // A null class or title matches any window; the first window that passes every test wins.
        if (owner == s->pid && (!s->visibleOnly || IsWindowVisible(h)) &&
            (!s->cls || ClassOf(h) == s->cls) && (!s->title || TextOf(h) == s->title)) {
          s->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND FindChild(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD ms) {
  // At least one search is made even when ms is 0; waited counts only the sleeps, so the real time
  // can exceed ms.
  for (DWORD waited = 0;; waited += 50) {
    if (HWND found = FindChildNow(parent, cls, text)) return found;
    if (waited >= ms) return nullptr;
    Sleep(50);
  }
}

std::vector<std::string> LogTexts(const std::string& log) {
  std::vector<std::string> lines;
  std::string text = testsupport::ReadFile(log);
  size_t pos = 0;
  while (pos < text.size()) {
    // A last line without CRLF is dropped. "12:00 : Start\t\r\n" gives "Start": the text after the
    // first " : ", or the whole line if there is none, minus one trailing tab.
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) break;
    std::string line = text.substr(pos, end - pos);
    size_t sep = line.find(" : ");
    std::string field = sep == std::string::npos ? line : line.substr(sep + 3);
    if (!field.empty() && field.back() == '\t') field.pop_back();
    lines.push_back(field);
    pos = end + 2;
  }
  return lines;
}

ProgramRun::ProgramRun(const testsupport::TempDir& dir, std::string exeName)
    : dir_(dir), exeName_(std::move(exeName)) {
  // Overwrites any earlier copy; a failed copy is not checked here and shows up as Start failing.
  CopyFileW(kit::Wide(testsupport::TestBuild()).c_str(),
            kit::Wide(dir / exeName_).c_str(), FALSE);
}

ProgramRun::~ProgramRun() {
  if (pi_.hProcess) {
    TerminateProcess(pi_.hProcess, 1);
    WaitForSingleObject(pi_.hProcess, 5000);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
}

bool ProgramRun::Start(const std::string& args) {
  // The path is quoted so a folder with a blank works; the working directory is the temporary
  // folder.
  std::wstring cmd = L"\"" + kit::Wide(dir_ / exeName_) + L"\" " + kit::Wide(args);
  STARTUPINFOW si{sizeof si};
  return CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        kit::Wide(dir_.path()).c_str(), &si, &pi_);
}

HWND ProgramRun::WaitWindow(const wchar_t* cls, const wchar_t* title, DWORD ms, bool visibleOnly) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    if (HWND h = FindWindowOf(pid(), cls, title, visibleOnly)) return h;
    // The wait on the process doubles as the 50 ms pause and ends the search at once if the
    // process has exited.
    if (WaitForSingleObject(pi_.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

HWND ProgramRun::WaitMainWindow(DWORD ms) {
  HWND win = WaitWindow(L"KitWindow", L"KDX Backup podataka", ms, false);
  // A message sent to the window returns once the thread takes events again, that is after
  // the on-init load (or inside a box that it shows).
  DWORD_PTR result = 0;
  if (win) SendMessageTimeoutW(win, WM_NULL, 0, 0, SMTO_NORMAL, ms, &result);
  return win;
}

HWND ProgramRun::WaitWindowAnsweringBoxes(const wchar_t* title, std::vector<std::wstring>& boxes) {
  for (int i = 0; i < 300; ++i) {
    if (HWND h = FindWindowOf(pid(), nullptr, title)) return h;
    // Every dialog-class window is recorded as "title|child texts" and answered with IDOK; the 200
    // ms pause lets the box close before the next round.
    if (HWND box = FindWindowOf(pid(), L"#32770", nullptr)) {
      for (const SeenWindow& w : WindowsOf(pid()))
        if (w.cls == L"#32770") boxes.push_back(w.title + L"|" + w.text);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      Sleep(200);
    }
    if (WaitForSingleObject(pi_.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

std::wstring ProgramRun::AnswerBox(DWORD ms) {
  HWND box = WaitWindow(L"#32770", nullptr, ms);
  if (!box) return {};
  SeenWindow seen = Seen(box);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  // Waits up to about 2 s for the box to go, so that a following search does not find the same box
  // again.
  for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
  return seen.title + L"|" + seen.text;
}

long ProgramRun::Wait(DWORD ms) {
  // Gives -1 when the process has not ended within ms.
  if (WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(pi_.hProcess, &code);
  return static_cast<long>(code);
}

}  // namespace programrun
