/*
 * Decides from a file's byte-order mark whether Backup.ini values need converting, then converts
 * them each way. Of reads up to three bytes and passes them to OfStart. For a Unicode file,
 * FromProfile remembers the wide original under its "?" form, and ToProfile looks that form up, so
 * a value only comes back intact after it has gone through FromProfile.
 */
#include "settings/ini_text.h"

#include <windows.h>

#include <cstdio>

#include "kit/owned.h"
#include "kit/text.h"

namespace settings {

IniText IniText::OfStart(const unsigned char* b, unsigned long n) {
  // FF FE or FE FF marks UTF-16 and EF BB BF marks UTF-8; a file shorter than its mark counts as
  // ANSI.
  const bool utf16 = n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
  const bool utf8 = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
  return IniText(utf16 || utf8);
}

IniText IniText::Of(const std::wstring& path) {
  kit::File f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  unsigned char start[3] = {};
  DWORD got = 0;
  if (!f || !ReadFile(f.get(), start, sizeof start, &got, nullptr)) return IniText();
  return OfStart(start, got);
}

std::string IniText::FromProfile(const std::wstring& text, std::wstring* lost) {
  if (!unicode_) return kit::NarrowTo(text, CP_ACP);
  std::string out;
  // The bytes are taken as they are only when every character narrows to Windows-1250 and widening
  // them gives back the same text.
  if (kit::NarrowExact(text, 1250, out) && kit::Wide(out) == text) return out;
  const std::wstring foreign = kit::Unmappable(text);
  if (lost) *lost = foreign;
  out.clear();
  for (size_t i = 0; i < text.size();) {
    // A surrogate pair is kept together, so one letter outside the page becomes a single "?".
    size_t n = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() ? 2 : 1;
    std::wstring_view one(text.data() + i, n);
    i += n;
    out += foreign.find(one) == std::wstring::npos ? kit::Narrow(one) : "?";
  }
  originals_[out] = text;
  return out;
}

std::wstring IniText::ToProfile(const std::string& bytes) const {
  if (!unicode_) return kit::WideFrom(bytes, CP_ACP);
  auto original = originals_.find(bytes);
  return original != originals_.end() ? original->second : kit::Wide(bytes);
}

std::string CodePoints(const std::wstring& letters) {
  return kit::CodePoints(letters, " ");
}

}  // namespace settings
