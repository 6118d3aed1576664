/*
 * Writes batch files in the console's OEM code page and runs them through cmd.exe without a
 * window. ToConsolePage is the single conversion step: BatchUnsafeChar uses it to reject letters
 * the page lacks, ConsoleMessage uses it to decide which letters to replace, and WriteBatch
 * converts every line before the file is touched. StartBatch returns a BatchProcess that owns the
 * process handle, and Wait polls it until it ends or the time limit passes.
 */
#include "batch.h"

#include <windows.h>

#include "kit/owned.h"
#include "kit/text.h"
#include "kit/wait.h"

namespace reporting {

// Scans bytes in order and returns the first bad one. For example, "a&b" gives "&". Each byte from
// 0x80 up is checked on its own against the OEM page.
std::string BatchUnsafeChar(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F || std::string_view("%\"^&|<>!").find(static_cast<char>(c)) !=
                                     std::string_view::npos)
      return std::string(1, static_cast<char>(c));
    std::string ignored;
    if (c >= 0x80 && !ToConsolePage(text.substr(i, 1), ignored)) return std::string(1, static_cast<char>(c));
  }
  return {};
}

bool ToConsolePage(std::string_view text, std::string& out) {
  out.clear();
  // Empty input returns early because WideCharToMultiByte reports 0 bytes for it, which the check
  // below would treat as failure.
  if (text.empty()) return true;
  std::wstring wide = kit::Wide(text);
  const UINT page = GetOEMCP();
  // No best-fit: a letter that 852 lacks must not quietly become another one.
  BOOL defaulted = FALSE;
  // The first call only measures the output size; the second call converts into a buffer of
  // exactly that size.
  int n = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(),
                              static_cast<int>(wide.size()), nullptr, 0, nullptr, &defaulted);
  if (n <= 0 || defaulted) return false;
  out.resize(static_cast<size_t>(n));
  WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      out.data(), n, nullptr, &defaulted);
  return !defaulted;
}

std::string ConsoleMessage(std::string_view text) {
  // The Croatian letters of Windows-1250 and their plain letters.
  static const std::string_view kMarked = "\xE8\xE6\x9E\x9A\xF0\xC8\xC6\x8E\x8A\xD0";
  static const std::string_view kPlain = "cczsdCCZSD";
  std::string out(text);
  for (char& c : out) {
    std::string ignored;
    // ASCII bytes and letters the OEM page has are left as they are. Any other byte found at
    // position k of kMarked becomes the byte at position k of kPlain, and a byte not found there
    // becomes '?'.
    if (static_cast<unsigned char>(c) < 0x80 || ToConsolePage(std::string_view(&c, 1), ignored)) continue;
    size_t at = kMarked.find(c);
    c = at == std::string_view::npos ? '?' : kPlain[at];
  }
  return out;
}

bool WriteBatch(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    std::string converted;
    // A line that cannot be converted stops the write before the file is opened, so an existing
    // batch stays untouched.
    if (!ToConsolePage(line, converted)) return false;
    bytes += converted + "\r\n";
  }
  bytes += '\x1A';
  kit::File file(CreateFileW(kit::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  // A short write counts as failure, and the partly written file is left in place.
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool BatchProcess::Wait(int64_t limitMs) const {
  // A BatchProcess that never started counts as ended.
  if (!process_) return true;
  // process_ holds a kit::Process (see StartBatch); the header stays free of windows.h.
  HANDLE h = static_cast<const kit::Process*>(process_.get())->get();
  auto ended = [h] { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; };
  return kit::WaitUntil(ended, {limitMs, 50, h}) == kit::WaitEnd::Done;
}

BatchProcess StartBatch(const std::string& path, const std::string& folder) {
  BatchProcess run;
  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) {
    run.error_ = GetLastError();
    return run;
  }
  std::wstring cmd = std::wstring(system, n) + L"\\cmd.exe";
  // cmd /c drops the outer pair of quotes and keeps the quoted path inside them.
  std::wstring line = L"cmd.exe /d /c \"\"" + kit::Wide(path) + L"\"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, folder.empty() ? nullptr : kit::Wide(folder).c_str(), &si, &pi)) {
    run.error_ = GetLastError();
    return run;
  }
  // The thread handle is not needed; holding it here only releases it when the function returns.
  kit::KernelHandle thread(pi.hThread);
  run.process_ = std::make_shared<kit::Process>(pi.hProcess);
  return run;
}

}  // namespace reporting
