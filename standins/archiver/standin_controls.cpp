/*
 * Reads standin.ini from the program's folder, decodes it to wide text by its byte-order mark, and
 * parses one named section line by line into a StandinControls. Parsing never fails: a line it
 * cannot use goes into problems with its line number, and a later valid line for the same key
 * overwrites an earlier one. Section headers switch parsing on and off, so one section may be
 * split over several blocks of the file.
 */
#include "standin_controls.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "handle.h"
#include "paths.h"
#include "text.h"

namespace archiver {

namespace {

// Strips only spaces and tabs; a trailing CR is removed by the caller before this runs.
std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t')) s.remove_suffix(1);
  return s;
}

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool ToInt(std::wstring_view text, int* value) {
  // The copy gives wcstoll a terminated string, since the view would otherwise run on into the
  // rest of the file.
  std::wstring s(text);
  if (s.empty()) return false;
  wchar_t* end = nullptr;
  errno = 0;
  long long v = std::wcstoll(s.c_str(), &end, 10);
  // A value of "3x" leaves end on 'x' and fails; "99999999999" fits a long long but is above
  // INT32_MAX and fails; "-1" passes as -1.
  if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

std::wstring DecodeIni(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // An odd trailing byte is dropped by the division: 7 bytes give (7 - 2) / 2 = 2 characters
    // after the mark.
    std::wstring out((bytes.size() - 2) / 2, L'\0');
    memcpy(out.data(), bytes.data() + 2, out.size() * 2);
    return out;
  }
  // On a file shorter than three bytes, compare checks only the bytes present, so it cannot match
  // and the text falls through to Windows-1250.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return ToWide(bytes.substr(3), CP_UTF8);
  return ToWide(bytes, kWindows1250);
}

}  // namespace

StandinControls ParseStandinControls(std::wstring_view ini, std::wstring_view section) {
  StandinControls c;
  bool inSection = false;
  size_t lineNo = 0;
  while (!ini.empty()) {
    size_t eol = ini.find(L'\n');
    std::wstring_view raw = ini.substr(0, eol);
    // A last line without '\n' gives npos, so the whole rest is taken as the line and the loop
    // ends.
    ini = eol == std::wstring_view::npos ? std::wstring_view() : ini.substr(eol + 1);
    if (!raw.empty() && raw.back() == L'\r') raw.remove_suffix(1);
    std::wstring_view line = Trim(raw);
    ++lineNo;
    if (line.empty() || line.front() == L';' || line.front() == L'#') continue;
    if (line.front() == L'[') {
      size_t close = line.find(L']');
      // A header without ']' ends the section instead of keeping the earlier state; "[ RAR ]"
      // matches "rar" through Trim and the case-blind compare.
      inSection =
          close != std::wstring_view::npos && SameNoCase(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    // lineNo counts every physical line, including blanks, comments and other sections, so the
    // message points at the file's own line.
    std::wstring where = L"standin.ini line " + std::to_wstring(lineNo) + L": ";
    size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) {
      c.problems.push_back(where + L"no '=' in \"" + std::wstring(line) + L"\", ignored");
      continue;
    }
    std::wstring_view key = Trim(line.substr(0, eq));
    std::wstring_view value = Trim(line.substr(eq + 1));
    int n = 0;
    if (SameNoCase(key, L"exit")) {
      if (ToInt(value, &n))
        c.exitCode = n;
      else
        c.problems.push_back(where + L"exit needs a whole number, ignored");
    } else if (SameNoCase(key, L"hang")) {
      if (ToInt(value, &n) && (n == 0 || n == 1))
        c.hang = n == 1;
      else
        c.problems.push_back(where + L"hang needs 0 or 1, ignored");
    } else if (SameNoCase(key, L"cut")) {
      if (ToInt(value, &n) && n >= 0)
        c.cut = n;
      else
        c.problems.push_back(where + L"cut needs a number of bytes, ignored");
    } else if (SameNoCase(key, L"skip")) {
      // Any text is taken, even an empty one, which ContainsNoCase treats as matching nothing.
      c.skip = value;
    } else {
      c.problems.push_back(where + L"unknown key \"" + std::wstring(key) + L"\", ignored");
    }
  }
  return c;
}

StandinControls LoadStandinControls(std::wstring_view section) {
  std::wstring path = ProgramFolder() + L"\\standin.ini";
  FileHandle f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr));
  // A missing or unopenable file gives default controls with no problems reported.
  if (!f.valid()) return {};
  std::string bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f.get(), buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  return ParseStandinControls(DecodeIni(bytes), section);
}

}  // namespace archiver
