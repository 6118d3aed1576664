// Owned GDI objects and the kit's fonts and images, loaded by resource name.
#pragma once
#include <windows.h>

#include <string>

#include "window.h"

namespace kit {

// One owned handle, released with its owner by `Release`.
template <typename H, typename Release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H h) : h_(h) {}
  ~Owned() { Reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  void Reset() {
    if (h_) Release()(h_);
    h_ = nullptr;
  }
  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  H h_ = nullptr;
};

struct DeleteGdiObject {
  void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DestroyIconHandle {
  void operator()(HICON h) const { DestroyIcon(h); }
};

template <typename H>
using GdiObject = Owned<H, DeleteGdiObject>;
using Bitmap = GdiObject<HBITMAP>;
using Brush = GdiObject<HBRUSH>;
using Icon = Owned<HICON, DestroyIconHandle>;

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
