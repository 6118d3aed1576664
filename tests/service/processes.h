// Other processes of the program seen from a test: by program file, their windows, and
// bounded polling for what they do on their own time.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace proctest {

// True as soon as `done` holds, polled (letting window events run) for at most `ms`.
bool Within(DWORD ms, const std::function<bool()>& done);

// Processes whose program file is `exe` (full path, any letter case).
std::vector<DWORD> ProcessesOf(const std::string& exe);

// A visible top-level window of the process (class and title: null = any).
HWND VisibleWindowOf(DWORD pid, const wchar_t* cls, const wchar_t* title);

}  // namespace proctest
