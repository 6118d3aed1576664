/*
 * Finds windows by walking the system's window lists. Each function packs its criteria and a
 * result slot into a local struct and passes its address through LPARAM to a capture-less lambda.
 * The lambda returns FALSE at the first match to stop the walk, so the slot holds the first match
 * in enumeration order, or stays null when nothing matches.
 */
#include "findwindow.h"

#include <string>

namespace testsupport {

HWND VisibleWindow(DWORD pid, const wchar_t* cls, const wchar_t* title) {
  struct Search {
    DWORD pid;
    const wchar_t* cls;
    const wchar_t* title;
    HWND found;
  } s{pid, cls, title, nullptr};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner != s->pid || !IsWindowVisible(h)) return TRUE;
        wchar_t text[256] = {};
        // The comma operator reads the class name into `text` before the comparison runs. A null
        // criterion skips the test entirely, so passing null for both cls and title accepts any
        // visible window of the process.
        if (s->cls && (GetClassNameW(h, text, 256), std::wstring(text) != s->cls)) return TRUE;
        if (s->title && (GetWindowTextW(h, text, 256), std::wstring(text) != s->title)) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND ChildWithText(HWND parent, const wchar_t* text) {
  struct Search {
    const wchar_t* text;
    HWND found;
  } s{text, nullptr};
  EnumChildWindows(
      parent,
      [](HWND c, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t t[256] = {};
        GetWindowTextW(c, t, 256);
        // The comparison is exact and case-sensitive, and at most 255 characters of a child's text
        // are read. EnumChildWindows also visits grandchildren, so a match can sit at any depth.
        if (std::wstring(t) != s->text) return TRUE;
        s->found = c;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace testsupport
