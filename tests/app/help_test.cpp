// backup.exe with the compiled kdxbackup.chm beside it, in a program folder whose path holds a
// blank: no warning at start, and F1 starts the help viewer hh.exe on that very file. A
// picture of the viewer goes to bin\screenshots\help-window.png.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <winternl.h>

#include "program_run.h"
#include "screenshot.h"
#include "testsupport.h"

using programrun::ProgramRun;

namespace {

// The window title that kdxbackup.hhp gives the viewer.
constexpr const wchar_t* kViewerTitle = L"KDX Backup podataka - upute";
// Top-level entries and pages of kdxbackup.hhc.
constexpr LRESULT kContentsEntries = 27;

HWND FindViewer() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t title[128] = {};
        GetWindowTextW(h, title, 128);
        if (!IsWindowVisible(h) || wcscmp(title, kViewerTitle) != 0) return TRUE;
        *reinterpret_cast<HWND*>(p) = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The command line another process was started with, read from its process parameters.
std::wstring CommandLineOf(HANDLE process) {
  PROCESS_BASIC_INFORMATION basic{};
  if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
    return {};
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS params{};
  if (!ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) ||
      !ReadProcessMemory(process, peb.ProcessParameters, &params, sizeof params, nullptr))
    return {};
  std::wstring line(params.CommandLine.Length / sizeof(wchar_t), L'\0');
  if (!ReadProcessMemory(process, params.CommandLine.Buffer, line.data(), params.CommandLine.Length,
                         nullptr))
    return {};
  return line;
}

// The viewer's process, ended with the test whatever its outcome: a viewer left open would
// hold the test's output pipe open after the test has ended.
struct Viewer {
  HANDLE process = nullptr;
  ~Viewer() {
    if (!process) return;
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
};

}  // namespace

TEST(HelpFile, AStartWithItShowsNoWarningAndF1OpensItInTheViewer) {
  testsupport::TempDir base;
  testsupport::TempDir dir(base / "KDX Backup");
  const std::string chm = dir / "kdxbackup.chm";
  ASSERT_TRUE(CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\kdxbackup.chm").c_str(),
                        kit::Wide(chm).c_str(), FALSE));
  ProgramRun run(dir);
  ASSERT_TRUE(run.Start("AUTOSTART"));
  std::vector<std::wstring> boxes;
  HWND win = run.WaitWindowAnsweringBoxes(L"KDX Backup podataka", boxes);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : kit::Narrow(boxes[0]));
  ASSERT_NE(run.WaitMainWindow(), nullptr);

  // Hot key 1 is F1, the first one the window registers.
  ASSERT_TRUE(PostMessageW(win, WM_HOTKEY, 1, 0));
  HWND viewer = nullptr;
  for (int i = 0; i < 400 && !viewer; ++i, Sleep(50)) viewer = FindViewer();
  ASSERT_NE(viewer, nullptr) << "no help viewer opened";
  DWORD pid = 0;
  GetWindowThreadProcessId(viewer, &pid);
  Viewer hh;
  hh.process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE |
                               SYNCHRONIZE, FALSE, pid);
  HANDLE process = hh.process;
  ASSERT_NE(process, nullptr);

  wchar_t image[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  QueryFullProcessImageNameW(process, 0, image, &size);
  std::wstring name = image;
  name = name.substr(name.find_last_of(L'\\') + 1);
  EXPECT_EQ(_wcsicmp(name.c_str(), L"hh.exe"), 0) << kit::Narrow(image);
  std::wstring line = CommandLineOf(process);
  while (!line.empty() && line.back() == L' ') line.pop_back();
  const std::wstring quoted = L"\"" + kit::Wide(chm) + L"\"";
  ASSERT_GE(line.size(), quoted.size()) << kit::Narrow(line);
  EXPECT_EQ(line.substr(line.size() - quoted.size()), quoted) << kit::Narrow(line);

  // The viewer's contents are the file's: every entry of its table of contents.
  HWND tree = programrun::FindChild(viewer, WC_TREEVIEWW, L"", 10000);
  ASSERT_NE(tree, nullptr);
  LRESULT entries = 0;
  for (int i = 0; i < 100 && entries < kContentsEntries; ++i, Sleep(50))
    entries = SendMessageW(tree, TVM_GETCOUNT, 0, 0);
  EXPECT_EQ(entries, kContentsEntries);
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
       item; item = reinterpret_cast<HTREEITEM>(
                 SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));

  SetWindowPos(viewer, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  Sleep(500);
  const std::string folder = testsupport::ProgramFolder() + "\\screenshots";
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  EXPECT_TRUE(kittest::SaveWindowPng(viewer, folder + "\\help-window.png"));

  PostMessageW(win, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.Wait(), 0);
}
