/*
 * Lets a test watch other processes: bounded polling that keeps this thread's window messages
 * flowing, the ids of processes running a given program file, and the first visible top-level
 * window of a process that matches a class and title.
 */
#include "processes.h"

#include <psapi.h>

#include "kit/kit.h"

namespace proctest {

bool Within(DWORD ms, const std::function<bool()>& done) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
    if (done()) return true;
    kit::DoEvents();
    Sleep(50);
  }
  // One last check after the deadline counts a condition that came true during the final sleep;
  // with ms of 0 this is the only check.
  return done();
}

std::vector<DWORD> ProcessesOf(const std::string& exe) {
  // The buffer holds up to 4096 ids; bytes tells how many were filled.
  std::vector<DWORD> ids(4096), found;
  DWORD bytes = 0;
  if (!EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return found;
  for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[i]);
    // A process that cannot be opened for a limited query is passed over.
    if (!p) continue;
    wchar_t name[MAX_PATH];
    DWORD n = MAX_PATH;
    // The full image path is compared, so exe must be a full path.
    if (QueryFullProcessImageNameW(p, 0, name, &n) && kit::EqualNoCase(kit::Narrow(name), exe))
      found.push_back(ids[i]);
    CloseHandle(p);
  }
  return found;
}

HWND VisibleWindowOf(DWORD pid, const wchar_t* cls, const wchar_t* title) {
  struct Search {
    DWORD pid;
    const wchar_t *cls, *title;
    HWND found;
  } s{pid, cls, title, nullptr};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        wchar_t c[256] = {}, t[256] = {};
        GetClassNameW(h, c, 256);
        GetWindowTextW(h, t, 256);
        if (owner == s->pid && IsWindowVisible(h) && (!s->cls || std::wstring(c) == s->cls) &&
            (!s->title || std::wstring(t) == s->title)) {
          s->found = h;
          // FALSE ends the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace proctest
