#include "helpers.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

#include "kit/clock.h"
#include "kit/files.h"
#include "kit/text.h"

namespace settings {

namespace {

std::string ReplaceAll(std::string text, std::string_view pattern, std::string_view with) {
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(pattern, pos)) != std::string::npos; pos = hit + pattern.size()) {
    out.append(text, pos, hit - pos);
    out.append(with);
  }
  out.append(text, pos);
  return out;
}

std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// Maps every byte once through a table of (from, to) pairs; bytes a pair produces are
// never looked up again.
template <size_t N>
std::string MapBytes(std::string_view text, const unsigned char (&pairs)[N][2]) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    unsigned char mapped = c;
    for (const auto& p : pairs) {
      if (p[0] == c) {
        mapped = p[1];
        break;
      }
    }
    out.push_back(static_cast<char>(mapped));
  }
  return out;
}

constexpr unsigned char kCp852ToCp1250[][2] = {
    {0xE7, 0x9A}, {0xD0, 0xF0}, {0x9F, 0xE8}, {0xA7, 0x9E}, {0xE6, 0x8A},
    {0x86, 0xE6}, {0xD1, 0xD0}, {0xAC, 0xC8}, {0x8F, 0xC6}, {0xA6, 0x8E},
};

struct HtmlLetter {
  unsigned char byte;
  const char* reference;
};
constexpr HtmlLetter kHtmlLetters[] = {
    {0x9A, "&#353;"}, {0xF0, "&#273;"}, {0xE8, "&#269;"}, {0xE6, "&#263;"}, {0x9E, "&#382;"},
    {0x8A, "&#352;"}, {0xD0, "&#272;"}, {0xC8, "&#268;"}, {0xC6, "&#262;"}, {0x8E, "&#381;"},
};

constexpr const char* kDayNames[] = {"Nedjelja", "Ponedjeljak", "Utorak", "Srijeda",
                                     "Četvrtak", "Petak",       "Subota"};

}  // namespace

std::string DDMMGG(std::string_view text) {
  kit::DateTime now = kit::RunStart();
  char year[8];
  std::snprintf(year, sizeof year, "%04d", now.year);
  std::string out = ReplaceAll(std::string(text), "GGGG", year);
  out = ReplaceAll(out, "MM", TwoDigits(now.month));
  out = ReplaceAll(out, "DD", TwoDigits(now.day));
  return ReplaceAll(out, "GG", TwoDigits(now.year));
}

std::string KBMBGB(double kilobytes) {
  const char* unit = " Kb";
  const char* const larger[] = {" Mb", " Gb", " Tb"};
  for (const char* next : larger) {
    if (!(kilobytes > 1024)) break;
    kilobytes /= 1024;
    unit = next;
  }
  if (!(kilobytes > 0)) kilobytes = 0;  // negative or not a number counts as nothing
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", std::trunc(kilobytes));
  return std::string(buf) + unit;
}

std::string L2W(std::string_view text) { return MapBytes(text, kCp852ToCp1250); }

std::string W2HTML(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const char* ref = nullptr;
    for (const auto& letter : kHtmlLetters) {
      if (letter.byte == c) {
        ref = letter.reference;
        break;
      }
    }
    if (ref) out += ref;
    else out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string VRATIDANE(std::string_view days) {
  if (days.empty() || days == "1234567") return "svaki dan";
  std::string out;
  for (char digit = '1'; digit <= '7'; ++digit) {
    if (days.find(digit) != std::string_view::npos) {
      out += kDayNames[digit - '1'];
      out += ',';
    }
  }
  if (!out.empty()) out.pop_back();
  return out;
}

bool BRISIFILE(const std::string& path) {
  std::wstring w = kit::LongPath(path);
  if (DeleteFileW(w.c_str())) return true;
  // A file that was not there is gone as well; one that stays (or cannot be looked at)
  // keeps the delete's error as the last error, for the caller to tell.
  const DWORD error = GetLastError();
  if (GetFileAttributesW(w.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD why = GetLastError();
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) return true;
  }
  SetLastError(error);
  return false;
}

}  // namespace settings
