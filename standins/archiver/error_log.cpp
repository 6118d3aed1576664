/*
 * Writes one report line to the -ilog file, when one is set, and to standard error unless quiet,
 * counting every line whether or not either write succeeds.
 */
#include "error_log.h"

#include <windows.h>

#include "handle.h"
#include "text.h"

namespace archiver {

void ErrorLog::Write(std::wstring_view line) {
  // The count rises before any write, so count() tallies lines even when both destinations fail.
  ++count_;
  std::wstring text = std::wstring(line) + L"\r\n";
  if (!file_.empty()) {
    // Opened for each line: a log that cannot be written must not stop the work.
    FileHandle f(CreateFileW(file_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (f.valid()) {
      std::string bytes = FromWide(text, kWindows1250);
      DWORD written = 0;
      WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
  }
  if (quiet_) return;
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0, written = 0;
  // GetConsoleMode succeeds only on a console, which takes the UTF-16 text as it is; redirected to
  // a file or pipe, the line is written as Windows-1250 bytes, like the log file.
  if (GetConsoleMode(err, &mode)) {
    WriteConsoleW(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    std::string bytes = FromWide(text, kWindows1250);
    WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

}  // namespace archiver
