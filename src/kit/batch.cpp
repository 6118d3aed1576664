#include "batch.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "files.h"
#include "text.h"
#include "wait.h"

namespace kit {

namespace {

UINT PageOf(BatchHolds holds) { return holds == BatchHolds::Paths ? GetOEMCP() : 852; }

// True for an entry NAME=value whose name is one of the interpreter's dynamic values.
bool IsShellDynamic(const std::wstring& entry) {
  const size_t eq = entry.find(L'=', 1);  // the "=C:=C:\..." entries begin with "="
  if (eq == std::wstring::npos) return false;
  const std::wstring name = entry.substr(0, eq);
  for (const char* dynamic : kShellDynamicNames)
    if (_wcsicmp(name.c_str(), Wide(dynamic).c_str()) == 0) return true;
  return false;
}

// This process's environment with the batch's own variables set (and every other variable
// of `ownPrefix` left out), sorted as Windows keeps an environment block.
std::wstring EnvironmentBlock(const BatchStart& how) {
  std::vector<std::wstring> entries;
  const std::wstring prefix = Wide(how.ownPrefix);
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (wchar_t* e = env; *e; e += std::wcslen(e) + 1) {
      std::wstring entry = e;
      if (!prefix.empty() && _wcsnicmp(entry.c_str(), prefix.c_str(), prefix.size()) == 0) continue;
      if (IsShellDynamic(entry)) continue;
      entries.push_back(entry);
    }
    FreeEnvironmentStringsW(env);
  }
  for (const BatchVariable& v : how.environment) entries.push_back(Wide(v.name + "=" + v.value));
  std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  });
  std::wstring block;
  for (const std::wstring& e : entries) {
    block += e;
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

}  // namespace

bool ToBatchPage(std::string_view text, BatchHolds holds, std::string& out) {
  return NarrowExact(Wide(text), PageOf(holds), out);
}

std::string FromBatchPage(std::string_view bytes, BatchHolds holds) {
  return Narrow(WideFrom(bytes, PageOf(holds)));
}

std::string BatchUnsafeChar(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::string ignored;
    if (c < 0x20 || c == 0x7F || c == '%' || c == '"' ||
        (c >= 0x80 && !ToBatchPage(text.substr(i, 1), BatchHolds::Paths, ignored)))
      return std::string(1, static_cast<char>(c));
  }
  return {};
}

std::string QuietDelete(const std::string& name) {
  return "if not exist \"" + name + "\\*\" del /f /q \"" + name + "\" <nul 2>nul";
}

std::string ConsoleMessage(std::string_view text) {
  // The Croatian letters of Windows-1250 and their plain letters.
  static const std::string_view kMarked = "\xE8\xE6\x9E\x9A\xF0\xC8\xC6\x8E\x8A\xD0";
  static const std::string_view kPlain = "cczsdCCZSD";
  std::string out(text);
  for (char& c : out) {
    std::string ignored;
    if (static_cast<unsigned char>(c) < 0x80 ||
        ToBatchPage(std::string_view(&c, 1), BatchHolds::Paths, ignored))
      continue;
    size_t at = kMarked.find(c);
    c = at == std::string_view::npos ? '?' : kPlain[at];
  }
  return out;
}

bool WriteBatch(const std::string& path, const std::vector<std::string>& lines, BatchHolds holds) {
  std::string bytes;
  for (const std::string& line : lines) {
    std::string converted;
    if (!ToBatchPage(line, holds, converted)) return false;
    bytes += converted + "\r\n";
  }
  return WriteWholeFile(path, bytes + '\x1A');
}

bool BatchProcess::Ended() const {
  return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
}

bool BatchProcess::Wait(int64_t limitMs) const {
  if (!process_) return true;
  return WaitUntil([this] { return Ended(); },
                   {.limitMs = limitMs, .sliceMs = 50, .handle = process_.get(), .outsideJob = true}) ==
         WaitEnd::Done;
}

BatchProcess StartBatch(const std::string& path, const BatchStart& how) {
  BatchProcess run;
  std::wstring app, line;
  if (!how.launcher.empty()) {
    app = Wide(how.launcher);
    line = L"\"" + app + L"\" " + Wide(how.launcherArguments) + L"\"" + Wide(path) + L"\"";
  } else {
    wchar_t system[MAX_PATH];
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
      run.error_ = GetLastError();
      return run;
    }
    app = std::wstring(system, n) + L"\\cmd.exe";
    // /d: no AutoRun command of the registry runs first; /v:off: a ! in a path or a
    // password is a plain character whatever the registry's default. cmd /c drops the
    // outer pair of quotes and keeps the quoted path inside them.
    line = L"\"" + app + L"\" /d /v:off /c \"\"" + Wide(path) + L"\"\"";
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = how.window == BatchWindow::Normal ? SW_SHOWNORMAL
                   : how.window == BatchWindow::Minimised ? SW_SHOWMINNOACTIVE
                                                          : SW_HIDE;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (how.launcher.empty())
    flags |= how.window == BatchWindow::Hidden ? CREATE_NO_WINDOW : CREATE_NEW_CONSOLE;
  std::wstring env = EnvironmentBlock(how);
  std::wstring folder = Wide(how.folder);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, flags, env.data(),
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
    run.error_ = GetLastError();
    return run;
  }
  KernelHandle thread(pi.hThread);
  run.started_ = true;
  run.process_.Reset(pi.hProcess);
  // A launcher's own process says nothing about the batch it started.
  if (!how.launcher.empty()) run.process_.Reset();
  return run;
}

}  // namespace kit
