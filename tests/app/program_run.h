// backup.exe started as a process in a program folder of its own, and what a test reads of
// its windows and logs from outside.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "testsupport.h"

namespace programrun {

struct SeenWindow {
  std::wstring cls, title, text;  // text: the texts of its child windows, each ended by "|"
};

// Texts of the visible top-level windows of a process.
std::vector<SeenWindow> WindowsOf(DWORD pid);
// A top-level window of the process (class and title when not null); a hidden one too
// unless `visibleOnly`.
HWND FindWindowOf(DWORD pid, const wchar_t* cls, const wchar_t* title, bool visibleOnly = true);
// A child window of that class whose text is exactly `text`; waits up to `ms` for it.
HWND FindChild(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD ms = 0);
// Texts of backup.log's lines, without their time stamps.
std::vector<std::string> LogTexts(const std::string& log);

// A program folder with a copy of the test build under `exeName`; runs it with a command line.
class ProgramRun {
 public:
  explicit ProgramRun(const testsupport::TempDir& dir, std::string exeName = "backup.exe");
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool Start(const std::string& args);
  DWORD pid() const { return pi_.dwProcessId; }
  const std::string& exeName() const { return exeName_; }
  // Waits for a window of the program (class, title); null after the time-out.
  HWND WaitWindow(const wchar_t* cls, const wchar_t* title, DWORD ms = 15000,
                  bool visibleOnly = true);
  // The main window, shown or not, once its on-init load has run (events are taken again).
  HWND WaitMainWindow(DWORD ms = 15000);
  // Presses OK on every box until a window of that title shows; the boxes' texts seen.
  HWND WaitWindowAnsweringBoxes(const wchar_t* title, std::vector<std::wstring>& boxes);
  // Waits for a message box of the program, reads its texts and presses OK; "" when no box
  // showed in time.
  std::wstring AnswerBox(DWORD ms = 15000);
  // Exit code, or -1 when the program did not end in time.
  long Wait(DWORD ms = 15000);

 private:
  const testsupport::TempDir& dir_;
  std::string exeName_;
  PROCESS_INFORMATION pi_{};
};

}  // namespace programrun
