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

// Code page 852 bytes 0x80 to 0xFF as Windows-1250 bytes: each character both pages hold
// becomes its Windows-1250 byte (the ten Croatian letters among them: 0xE7 š to 0x9A, 0xD0 đ
// to 0xF0, 0x9F č to 0xE8, 0xA7 ž to 0x9E, 0xE6 Š to 0x8A, 0x86 ć to 0xE6, 0xD1 Đ to 0xD0,
// 0xAC Č to 0xC8, 0x8F Ć to 0xC6, 0xA6 Ž to 0x8E). One Windows-1250 lacks (box drawing,
// shading) becomes "?", which no file name holds: left as it is, its byte would read as
// another letter (0xB3 │ as ł) and a listing line could pass for another file.
constexpr unsigned char kCp852High[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xF9, 0xE6, 0xE7, 0xB3, 0xEB, 0xD5, 0xF5, 0xEE, 0x8F, 0xC4, 0xC6,
    0xC9, 0xC5, 0xE5, 0xF4, 0xF6, 0xBC, 0xBE, 0x8C, 0x9C, 0xD6, 0xDC, 0x8D, 0x9D, 0xA3, 0xD7, 0xE8,
    0xE1, 0xED, 0xF3, 0xFA, 0xA5, 0xB9, 0x8E, 0x9E, 0xCA, 0xEA, 0xAC, 0x9F, 0xC8, 0xBA, 0xAB, 0xBB,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xC1, 0xC2, 0xCC, 0xAA, 0x3F, 0x3F, 0x3F, 0x3F, 0xAF, 0xBF, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xC3, 0xE3, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xA4,
    0xF0, 0xD0, 0xCF, 0xCB, 0xEF, 0xD2, 0xCD, 0xCE, 0xEC, 0x3F, 0x3F, 0x3F, 0x3F, 0xDE, 0xD9, 0x3F,
    0xD3, 0xDF, 0xD4, 0xD1, 0xF1, 0xF2, 0x8A, 0x9A, 0xC0, 0xDA, 0xE0, 0xDB, 0xFD, 0xDD, 0xFE, 0xB4,
    0xAD, 0xBD, 0xB2, 0xA1, 0xA2, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xFF, 0xFB, 0xD8, 0xF8, 0x3F, 0xA0,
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

std::string L2W(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) c = static_cast<char>(kCp852High[byte - 0x80]);
  }
  return out;
}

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
