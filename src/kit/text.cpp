/*
 * Converts between the program's Windows-1250 byte strings and UTF-16, with an exact,
 * round-trip-checked path for names and a lossy path for shown text. It also provides case
 * changes, trimming and lenient number parsing on those strings. A case change goes through
 * UTF-16, so the system's rules apply to the 1250 letters. The exact path refuses any character
 * that is lost, replaced or comes back as another.
 */
#include "text.h"

#include <windows.h>

#include <cstdio>

namespace kit {

namespace {
constexpr unsigned kCp1250 = 1250;
}

// Asks for the needed length first, then converts into a buffer of exactly that size. The empty
// check avoids a zero-length call, which the API treats as a failure.
std::wstring WideFrom(std::string_view text, unsigned codePage) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::wstring Wide(std::string_view text) { return WideFrom(text, kCp1250); }

std::string NarrowTo(std::wstring_view text, unsigned codePage) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::string Narrow(std::wstring_view text) { return NarrowTo(text, kCp1250); }

// WC_NO_BEST_FIT_CHARS keeps look-alike substitution off, and lost reports any default character
// put in. Both the sizing pass and the converting pass check it.
bool NarrowExact(std::wstring_view text, unsigned codePage, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  BOOL lost = FALSE;
  int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(),
                              static_cast<int>(text.size()), nullptr, 0, nullptr, &lost);
  if (n <= 0 || lost) return false;
  out.resize(static_cast<size_t>(n));
  WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                      out.data(), n, nullptr, &lost);
  return !lost;
}

namespace {

// Only what comes back as it went counts as held.
bool Exact1250(std::wstring_view text, std::string& bytes) {
  // The bytes must also widen back to the very same text. A character that narrows with no loss
  // reported but returns as another fails here.
  return NarrowExact(text, kCp1250, bytes) && WideFrom(bytes, kCp1250) == text;
}

bool Holds1250(std::wstring_view text) {
  std::string bytes;
  return Exact1250(text, bytes);
}

}  // namespace

std::string CodePoints(std::wstring_view chars, const char* separator) {
  std::string out;
  for (size_t i = 0; i < chars.size(); ++i) {
    unsigned long code = chars[i];
    // Combines a high surrogate with a following low one: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600. An unpaired surrogate prints as itself.
    if (IS_HIGH_SURROGATE(chars[i]) && i + 1 < chars.size() && IS_LOW_SURROGATE(chars[i + 1]))
      code = 0x10000 + ((code - 0xD800) << 10) + (chars[++i] - 0xDC00);
    char buf[16];
    // %04lX pads to at least four digits: 0xF8 prints as U+00F8, and a supplementary character
    // takes five or six digits.
    std::snprintf(buf, sizeof buf, "U+%04lX", code);
    if (!out.empty()) out += separator;
    out += buf;
  }
  return out;
}

bool NarrowName(std::wstring_view name, std::string& out) {
  out.clear();
  out.reserve(name.size());
  // Bytes below 0x80 are copied as they are. The first unit at 0x80 or above stops the copy and
  // falls through to the real conversion.
  bool ascii = true;
  for (wchar_t c : name) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
    out.push_back(static_cast<char>(c));
  }
  if (ascii) return true;  // the usual name, without a conversion
  if (Exact1250(name, out)) return true;
  // When the whole name fails, each character is converted alone. One that round-trips is kept,
  // and any other becomes ?, so "a中" gives "a?" and false.
  out.clear();
  std::string one;
  for (size_t i = 0; i < name.size();) {
    // A high surrogate takes the next unit with it, so a pair becomes a single ?.
    const size_t n = IS_HIGH_SURROGATE(name[i]) && i + 1 < name.size() ? 2 : 1;
    out += Exact1250(name.substr(i, n), one) ? one : std::string("?");
    i += n;
  }
  return false;
}

std::wstring Unmappable(std::wstring_view text) {
  std::wstring out;
  if (Holds1250(text)) return out;  // the usual case, in one pass
  for (size_t i = 0; i < text.size();) {
    size_t n = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() ? 2 : 1;
    std::wstring_view one = text.substr(i, n);
    i += n;
    // Each unmappable character is appended only once, because out.find keeps out repeats: "中a中"
    // gives "中".
    if (!Holds1250(one) && out.find(one) == std::wstring::npos) out += one;
  }
  return out;
}

std::string Upper(std::string_view text) {
  std::wstring w = Wide(text);
  // The system changes case in UTF-16, and Narrow then converts the result back to 1250. Empty
  // text skips the call.
  if (!w.empty()) CharUpperBuffW(w.data(), static_cast<DWORD>(w.size()));
  return Narrow(w);
}

std::string Lower(std::string_view text) {
  std::wstring w = Wide(text);
  if (!w.empty()) CharLowerBuffW(w.data(), static_cast<DWORD>(w.size()));
  return Narrow(w);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Strings of different lengths are rejected at once. Strings of equal length are compared after
  // both are upper-cased.
  return a.size() == b.size() && Upper(a) == Upper(b);
}

std::string TrimRight(std::string_view text, std::string_view blanks) {
  size_t end = text.find_last_not_of(blanks);
  // An all-blank or empty text gives an empty string.
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string TrimLeft(std::string_view text, std::string_view blanks) {
  size_t start = text.find_first_not_of(blanks);
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string_view TrimView(std::string_view text, std::string_view blanks) {
  size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  // find_last_not_of cannot fail here, since start found a non-blank. "  ab  " gives start 2 and
  // last 3, so the view is "ab".
  return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

std::string Trim(std::string_view text, std::string_view blanks) {
  return std::string(TrimView(text, blanks));
}

// Skips leading spaces and tabs, then one optional sign, and stops at the first non-digit. " -12x"
// gives -12, and "+" gives 0.
long long ToNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Once the value passes 10^17 the remaining digits are dropped. The result therefore stays at
    // most 10^18 + 9, well inside long long.
    if (value > 100000000000000000LL) break;  // absurd lengths saturate instead of overflowing
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace kit
