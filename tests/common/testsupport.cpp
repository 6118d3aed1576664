/*
 * Test helpers built on the Win32 wide-character API. A narrow path passes through kit::Wide
 * before each call, and names come back through kit::Narrow. TempDir makes a folder under a fresh
 * name in its constructor and hands it to RemoveTree in its destructor. BoxRecorder installs a kit
 * responder for its lifetime. The responder records each request and answers from a queue filled
 * by Answer and AnswerWide, then with a fixed button once the queue is empty.
 */
#include "testsupport.h"

#include <windows.h>

#include <atomic>

#include "findwindow.h"

namespace testsupport {

// Works depth first, because RemoveDirectoryW takes only an empty folder. Failures go unreported:
// anything left behind keeps its folder in place.
void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      // FindFirstFileW lists . and .. as well, and recursing into them would walk out of the tree.
      if (name == L"." || name == L"..") continue;
      std::wstring full = dir + L"\\" + name;
      // Clearing the attributes first lets DeleteFileW remove read-only files.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
      else DeleteFileW(full.c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

TempDir::TempDir() : TempDir(std::string()) {}

TempDir::TempDir(const std::string& under) {
  // The counter is shared by every TempDir in the process, so two folders made by one process
  // always differ in their counter.
  static std::atomic<int> counter{0};
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  // GetTempPathW ends in a backslash, so one is appended to `under` to match.
  std::wstring parent = under.empty() ? std::wstring(base) : kit::Wide(under) + L"\\";
  if (!under.empty()) CreateDirectoryW(kit::Wide(under).c_str(), nullptr);
  // Wine gives a process id again once enough processes have ended, and a suite starts
  // thousands: the id and the counter alone could name the folder of an earlier test
  // program, which something that program started may still write into. A folder that is
  // there already is never taken.
  std::wstring dir;
  // The third folder of process 1234 is <parent>bt1234_3. If that name exists, the loop tries
  // bt1234_4. Any other failure ends the loop and keeps the last name.
  do {
    dir = parent + L"bt" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
  } while (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
  path_ = kit::Narrow(dir);
}

TempDir::~TempDir() { RemoveTree(kit::Wide(path_)); }

bool FileExists(const std::string& path) {
  // This returns true for folders too, since any path with attributes counts.
  return GetFileAttributesW(kit::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFile(const std::string& path) {
  // Sharing read, write and delete lets a test read a file that the program under test still holds
  // open. A file that cannot be opened reads as "", the same as an empty one.
  HANDLE h = CreateFileW(kit::Wide(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buf[65536];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(h);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates an existing file. Without sharing, the open fails while another handle
  // holds the file, and then nothing is written.
  HANDLE h = CreateFileW(kit::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(kit::Wide(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  // Joins the two 32-bit halves, so high 1 and low 16 give 4294967312. A path that cannot be
  // queried gives -1.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(kit::Wide(folder + "\\*").c_str(), &fd);
  // `more` starts false when nothing matched, so a missing folder yields an empty set without
  // calling FindNextFileW.
  for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileW(h, &fd)) {
    const std::string name = kit::Narrow(fd.cFileName);
    if (name != "." && name != "..") names.insert(name);
  }
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
  return names;
}

std::string ProgramFolder() {
  wchar_t buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring p(buf, n);
  // `n` excludes the terminator. Cutting at the last backslash drops the executable's name.
  return kit::Narrow(p.substr(0, p.find_last_of(L'\\')));
}

std::string TestBuild() { return ProgramFolder() + "\\backup-test.exe"; }

bool SetMachineString(const std::string& key, const std::string& name, const std::string& value) {
  HKEY h = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kit::Wide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &h, nullptr) != ERROR_SUCCESS)
    return false;
  std::wstring text = kit::Wide(value);
  LONG rc = RegSetValueExW(h, kit::Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

std::string WineUnixPath(const std::string& windowsPath) {
  using Fn = char*(CDECL*)(const wchar_t*);
  // Only Wine's kernel32 exports this function, so a null result means the process is not running
  // under Wine. The returned string is copied and then freed on the process heap.
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!fn) return {};
  char* unix = fn(kit::Wide(windowsPath).c_str());
  if (!unix) return {};
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// #32770 is the system dialog class. The first visible one of this process is taken, whatever its
// title.
void* FindDialog() { return VisibleWindow(GetCurrentProcessId(), L"#32770", nullptr); }

BoxRecorder::BoxRecorder(int fallback) : fallback_(fallback) {
  // Each request is recorded before it is answered, so boxes() also lists the boxes answered with
  // the fallback. Queued answers are used front first, in the order they were added.
  kit::SetResponder([this](const kit::BoxRequest& request) {
    boxes_.push_back(request);
    if (answers_.empty()) return kit::BoxAnswer{fallback_, {}};
    kit::BoxAnswer a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  });
}

// The responder captures `this`, and clearing it here stops kit from calling into a destroyed
// recorder.
BoxRecorder::~BoxRecorder() { kit::ClearResponder(); }

void BoxRecorder::Answer(int button, std::string path) {
  answers_.push_back({button, std::move(path)});
}

void BoxRecorder::AnswerWide(int button, std::wstring path) {
  // Leaves the narrow path empty and fills the wide one, so the answer can carry a name that
  // Windows-1250 cannot spell.
  answers_.push_back({button, {}, std::move(path)});
}

}  // namespace testsupport
