/*
 * Keeps open HTML reports in a table keyed by small positive numbers, so callers never handle
 * Win32 handles directly. HTML_INI creates a report and writes ReportHead, while HTML_APPEND
 * reopens one at its end. Every later write looks up its number, and unknown numbers are silently
 * ignored. The first failed write of each number is kept in Failures even after the report is
 * closed. HTMARCH names the report that the tree functions write to, and closing that report sets
 * it back to 0.
 */
#include "report.h"

#include <windows.h>

#include <map>

#include "kit/files.h"
#include "kit/owned.h"
#include "kit/text.h"

namespace reporting {

int HTMARCH = 0;

namespace {

// The path is kept next to the handle because HTML_MOVE must reread what was written and delete
// the old file.
struct OpenReport {
  HANDLE h;
  std::string file;
};

// Report handles are small numbers naming open files, so that 0 and -1 can mean "none".
std::map<int, OpenReport>& OpenReports() {
  static std::map<int, OpenReport> reports;
  return reports;
}

// The first failed write of each report, kept after it is closed: the run asks at its end.
std::map<int, DWORD>& Failures() {
  static std::map<int, DWORD> failures;
  return failures;
}
// Overwritten by each failed create or open, so it holds only the latest failure.
DWORD gOpenFailure = 0;

// The counter only grows, so the first report gets 1 and no number is handed out twice. A failed
// open returns -1 and records its error in gOpenFailure.
int Register(HANDLE h, const std::string& file) {
  if (h == INVALID_HANDLE_VALUE) {
    gOpenFailure = GetLastError();
    return -1;
  }
  static int next = 0;
  OpenReports()[++next] = {h, file};
  return next;
}

// Numbers of 0 or less return the invalid value without a lookup, so HTMARCH at 0 and a failed -1
// both fall through quietly.
HANDLE Find(int handle) {
  if (handle <= 0) return INVALID_HANDLE_VALUE;
  auto it = OpenReports().find(handle);
  return it == OpenReports().end() ? INVALID_HANDLE_VALUE : it->second.h;
}

bool WriteBytes(HANDLE h, const std::string& bytes, DWORD& error) {
  DWORD written = 0;
  if (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size())
    return true;
  error = GetLastError();
  // A full disk may take part of the bytes and report success.
  if (error == 0) error = ERROR_DISK_FULL;
  return false;
}

// Other programs may read the report while it is open, but not write to it.
HANDLE OpenForWriting(const std::string& file, DWORD disposition) {
  return CreateFileW(kit::LongPath(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Write(int handle, const std::string& bytes) {
  HANDLE h = Find(handle);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD error = 0;
  // emplace leaves an existing entry in place, so only the first failure of a number is kept.
  if (!WriteBytes(h, bytes, error)) Failures().emplace(handle, error);
}

}  // namespace

int HTML_INI(const std::string& file, const std::string& title) {
  int handle = Register(OpenForWriting(file, CREATE_ALWAYS), file);
  // A failed open gives -1, and no head is written.
  if (handle > 0) Write(handle, ReportHead(title));
  return handle;
}

int HTML_APPEND(const std::string& file) {
  HANDLE h = OpenForWriting(file, OPEN_EXISTING);
  // The file pointer moves to the end once; later writes continue from there.
  if (h != INVALID_HANDLE_VALUE) SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_END);
  return Register(h, file);
}

// The new file is fully written before the old one is touched. If that fails, the partial new file
// is deleted and the old handle keeps writing. On success the same number is bound to the new
// handle, so HTMARCH and any recorded failure stay with it.
bool HTML_MOVE(int handle, const std::string& file) {
  auto it = OpenReports().find(handle);
  if (handle <= 0 || it == OpenReports().end()) return false;
  std::string content;
  if (!kit::ReadWholeFile(it->second.file, content)) return false;
  HANDLE h = OpenForWriting(file, CREATE_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD error = 0;
  if (!WriteBytes(h, content, error)) {
    CloseHandle(h);
    DeleteFileW(kit::LongPath(file).c_str());
    return false;
  }
  CloseHandle(it->second.h);
  DeleteFileW(kit::LongPath(it->second.file).c_str());
  it->second = {h, file};
  return true;
}

unsigned long HTML_FAILED(int handle) {
  if (handle <= 0) return gOpenFailure;
  auto it = Failures().find(handle);
  return it == Failures().end() ? 0 : it->second;
}

// Trailing whitespace is trimmed, and each text line ends in a line break tag and CR LF.
void HTML_LINETEXT(int handle, const std::string& text) {
  Write(handle, kit::TrimRight(text) + "<BR>\r\n");
}

void HTML_LINE(int handle) { Write(handle, "<HR>\r\n"); }

// Only the open entry is removed; any failure recorded for this number stays readable through
// HTML_FAILED.
void HTML_CLOSE(int handle) {
  HANDLE h = Find(handle);
  if (h == INVALID_HANDLE_VALUE) return;
  kit::File closing(h);  // closed as it goes out of scope
  OpenReports().erase(handle);
  if (HTMARCH == handle) HTMARCH = 0;
}

bool HTML_ISOPEN(int handle) { return Find(handle) != INVALID_HANDLE_VALUE; }

// For an unknown number both the end tag and the close do nothing.
void HTML_END(int handle) {
  Write(handle, "</BODY></HTML>");
  HTML_CLOSE(handle);
}

// The caption link calls toggleNode on the block that holds it, which shows or hides the item divs
// that STAVKATREE writes inside it. Caption and item text are written unchanged, so any markup in
// them takes effect.
void ZAGTREE(const std::string& caption) {
  Write(HTMARCH,
        "    <div class=\"root\"><a href=\"\" onclick=\"toggleNode(this.parentNode); return "
        "false;\">" + caption + "</a>\r\n");
}

void STAVKATREE(const std::string& text) { Write(HTMARCH, "      <div>" + text + "</div>\r\n"); }

void KRAJTREE() { Write(HTMARCH, "      </div>\r\n    </div>\r\n"); }

}  // namespace reporting
