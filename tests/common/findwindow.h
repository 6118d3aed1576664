// Windows found on the screen, for tests that drive a program's windows from outside.
#pragma once
#include <windows.h>

namespace testsupport {

// A visible top-level window of process `pid` with window class `cls` and title `title`
// (null: any); null when none shows.
HWND VisibleWindow(DWORD pid, const wchar_t* cls, const wchar_t* title);
// A child of `parent`, at any depth, whose text is `text`; null when there is none.
HWND ChildWithText(HWND parent, const wchar_t* text);

}  // namespace testsupport
