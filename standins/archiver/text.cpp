/*
 * Wraps the Windows code-page conversions in a measure-then-fill pair of calls, and builds
 * case-blind searching and readable error text on top of them.
 */
#include "text.h"

namespace archiver {

std::wstring ToWide(std::string_view bytes, unsigned codePage) {
  // Both converters fail on a zero-length input, so empty text returns before them.
  if (bytes.empty()) return {};
  int n =
      MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

std::string FromWide(std::wstring_view text, unsigned codePage) {
  if (text.empty()) return {};
  // UTF-8 refuses a default character; every other page replaces what it lacks with '?'.
  const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              fallback, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      fallback, nullptr);
  return out;
}

namespace {

std::wstring Upper(std::wstring_view text) {
  std::wstring out(text);
  if (!out.empty()) CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

}  // namespace

bool ContainsNoCase(std::wstring_view text, std::wstring_view part) {
  // An empty part matches nothing, so an empty skip= leaves every name in.
  if (part.empty()) return false;
  // Both sides go through the same CharUpperBuffW mapping, which maps character for character in
  // place, so positions and lengths stay comparable.
  return Upper(text).find(Upper(part)) != std::wstring::npos;
}

bool PathContainsNoCase(std::wstring_view path, std::wstring_view part) {
  auto backslashed = [](std::wstring_view text) {
    std::wstring s(text);
    for (wchar_t& c : s)
      if (c == L'/') c = L'\\';
    return s;
  };
  // "c:/data" is found in "C:\DATA\x.txt" because both sides have '/' turned into '\' before the
  // case-blind search.
  return ContainsNoCase(backslashed(path), backslashed(part));
}

std::wstring SystemMessage(DWORD error) {
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::wstring text = n && buf ? std::wstring(buf, n) : std::wstring();
  if (buf) LocalFree(buf);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  // An unknown code 12345 gives "System error 12345 (12345)"; a known one gives the system text
  // followed by " (code)".
  if (text.empty()) text = L"System error " + std::to_wstring(error);
  return text + L" (" + std::to_wstring(error) + L")";
}

}  // namespace archiver
