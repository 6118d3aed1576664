#include "report.h"

#include <windows.h>

#include <map>

#include "kit/owned.h"
#include "kit/text.h"

namespace reporting {

int HTMARCH = 0;

namespace {

// Report handles are small numbers naming open files, so that 0 and -1 can mean "none".
std::map<int, HANDLE>& OpenReports() {
  static std::map<int, HANDLE> reports;
  return reports;
}

int Register(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return -1;
  static int next = 0;
  OpenReports()[++next] = h;
  return next;
}

HANDLE Find(int handle) {
  if (handle <= 0) return INVALID_HANDLE_VALUE;
  auto it = OpenReports().find(handle);
  return it == OpenReports().end() ? INVALID_HANDLE_VALUE : it->second;
}

void Write(int handle, const std::string& bytes) {
  HANDLE h = Find(handle);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int HTML_INI(const std::string& file, const std::string& title) {
  int handle = Register(CreateFileW(kit::Wide(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle > 0) Write(handle, ReportHead(title));
  return handle;
}

int HTML_APPEND(const std::string& file) {
  HANDLE h = CreateFileW(kit::Wide(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_END);
  return Register(h);
}

void HTML_LINETEXT(int handle, const std::string& text) {
  Write(handle, kit::TrimRight(text) + "<BR>\r\n");
}

void HTML_LINE(int handle) { Write(handle, "<HR>\r\n"); }

void HTML_CLOSE(int handle) {
  HANDLE h = Find(handle);
  if (h == INVALID_HANDLE_VALUE) return;
  kit::File closing(h);  // closed as it goes out of scope
  OpenReports().erase(handle);
  if (HTMARCH == handle) HTMARCH = 0;
}

bool HTML_ISOPEN(int handle) { return Find(handle) != INVALID_HANDLE_VALUE; }

void HTML_END(int handle) {
  Write(handle, "</BODY></HTML>");
  HTML_CLOSE(handle);
}

void ZAGTREE(const std::string& caption) {
  Write(HTMARCH,
        "    <div class=\"root\"><a href=\"\" onclick=\"toggleNode(this.parentNode); return "
        "false;\">" + caption + "</a>\r\n");
}

void STAVKATREE(const std::string& text) { Write(HTMARCH, "      <div>" + text + "</div>\r\n"); }

void KRAJTREE() { Write(HTMARCH, "      </div>\r\n    </div>\r\n"); }

}  // namespace reporting
