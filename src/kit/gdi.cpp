/*
 * Builds fonts from FontDef settings on top of the system message font and keeps each one in a
 * process-wide map keyed by the upper-cased face, the size and the three style flags. It also
 * measures captions and loads bitmaps and icons from the program's own resources. Cached fonts are
 * owned by their map entries and are never removed, so every HFONT handed out stays valid for the
 * program's life.
 */
#include "gdi.h"

#include <map>
#include <memory>
#include <tuple>

#include "text.h"

namespace kit {

namespace {

using FontKey = std::tuple<std::string, int, bool, bool, bool>;

struct FontCache {
  std::map<FontKey, GdiObject<HFONT>> fonts;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  // Falls back to 96 dpi when the screen DC cannot be had or reports no positive value.
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

LOGFONTW UiFont() {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  LOGFONTW lf{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    lf = ncm.lfMessageFont;
  } else {
    lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
  }
  // The minimum is 9 points in pixels: at 96 dpi MulDiv(9, 96, 72) = 12. Negative and positive
  // heights are both raised to it, and a height of 0 becomes -12.
  int minimum = MulDiv(9, ScreenDpi(), 72);
  if (lf.lfHeight < 0 && -lf.lfHeight < minimum) lf.lfHeight = -minimum;
  if (lf.lfHeight > 0 && lf.lfHeight < minimum) lf.lfHeight = minimum;
  if (lf.lfHeight == 0) lf.lfHeight = -minimum;
  return lf;
}

}  // namespace

HFONT FontFor(const FontDef& def) {
  // Upper-casing the face lets names that differ only in case share one cache entry.
  FontKey key{Upper(def.name), def.size, def.bold, def.italic, def.underline};
  auto& fonts = Cache().fonts;
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  LOGFONTW lf = UiFont();
  if (!def.name.empty()) {
    lstrcpynW(lf.lfFaceName, Wide(def.name).c_str(), LF_FACESIZE);
    // With a named face the character set is reset, so the system font's character set is not
    // carried over to it.
    lf.lfCharSet = DEFAULT_CHARSET;
  }
  // A size is in points: 10 at 96 dpi gives lfHeight -13, since MulDiv rounds 13.33 down to 13.
  if (def.size > 0) lf.lfHeight = -MulDiv(def.size, ScreenDpi(), 72);
  lf.lfWeight = def.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = def.italic ? TRUE : FALSE;
  lf.lfUnderline = def.underline ? TRUE : FALSE;
  HFONT font = CreateFontIndirectW(&lf);
  // A failed CreateFontIndirectW is cached as an empty entry, so the same definition then returns
  // null without a new attempt.
  return fonts.emplace(key, GdiObject<HFONT>(font)).first->second.get();
}

HFONT DefaultFont() { return FontFor(FontDef{}); }

SIZE TextSize(HFONT font, const std::wstring& text) {
  SIZE size{0, 0};
  HDC dc = GetDC(nullptr);
  if (!dc) return size;
  HGDIOBJ old = SelectObject(dc, font);
  std::wstring measured = text;
  // A mnemonic's '&' takes no room.
  for (size_t i = 0; i < measured.size(); ++i)
    if (measured[i] == L'&') measured.erase(i, 1);
  // Each '&' is removed from the copy, but the loop steps past the character after an erased one,
  // so "&&" leaves a single '&' to be measured.
  GetTextExtentPoint32W(dc, measured.c_str(), static_cast<int>(measured.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

Bitmap LoadBitmapNamed(const std::string& name) {
  if (name.empty()) return Bitmap();
  return Bitmap(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), Wide(name).c_str(),
                                                IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
}

Icon LoadIconNamed(const std::string& name, int size) {
  if (name.empty()) return Icon();
  // A nonzero size asks LoadImageW for a square icon of that size; 0 passes zero dimensions with
  // LR_DEFAULTSIZE.
  UINT flags = size ? LR_DEFAULTCOLOR : LR_DEFAULTSIZE;
  return Icon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), Wide(name).c_str(),
                                            IMAGE_ICON, size, size, flags)));
}

}  // namespace kit
