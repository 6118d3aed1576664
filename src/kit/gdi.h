// Owned GDI objects and the kit's fonts and images, loaded by resource name.
#pragma once
#include <windows.h>

#include <string>

#include "window.h"

namespace kit {

// One owned GDI object, deleted with its owner.
template <typename H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H h) : h_(h) {}
  ~GdiObject() { Reset(); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  void Reset() {
    if (h_) DeleteObject(h_);
    h_ = nullptr;
  }
  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  H h_ = nullptr;
};
using Bitmap = GdiObject<HBITMAP>;
using Brush = GdiObject<HBRUSH>;

class Icon {
 public:
  Icon() = default;
  explicit Icon(HICON h) : h_(h) {}
  ~Icon() { Reset(); }
  Icon(const Icon&) = delete;
  Icon& operator=(const Icon&) = delete;
  Icon(Icon&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Icon& operator=(Icon&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  void Reset() {
    if (h_) DestroyIcon(h_);
    h_ = nullptr;
  }
  HICON get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HICON h_ = nullptr;
};

// Resources of the running program by name; a missing one gives an empty object.
Bitmap LoadBitmapNamed(const std::string& name);
Icon LoadIconNamed(const std::string& name, int size);  // size 0 = the icon's own size

// Fonts live in a cache for the life of the program: the system UI font at no less than
// 9 points unless the definition names a face or a size.
HFONT FontFor(const FontDef& def);
HFONT DefaultFont();

// Text extent of a caption in a font, for the default widths of labels and check boxes.
SIZE TextSize(HFONT font, const std::wstring& text);

}  // namespace kit
