// A bitmap resource drawn at the control's top-left corner; its natural size unless the
// definition gives one. A missing resource shows nothing.
#include "window_impl.h"

namespace kit {

namespace {

class Image : public Control {
 public:
  using Control::Control;

  bool Create(int x, int y) override {
    // The bitmap is loaded before the window is built, so its size can be the default passed to
    // Width and Height; a missing resource gives 0.
    bitmap_ = LoadBitmapNamed(def_.bitmap);
    SIZE natural = BitmapSize();
    return Build(L"STATIC", L"", SS_OWNERDRAW | SS_NOTIFY, 0, x, y, Width(natural.cx),
                 Height(natural.cy));
  }

  void SetPicture(const std::string& resource) override {
    bitmap_ = LoadBitmapNamed(resource);
    // Invalidating with erase makes OnDrawItem paint again, with the new bitmap or with only the
    // background when the resource is missing.
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void OnCommand(int code) override {
    if (code == STN_CLICKED) Fire(def_.onClick);
    if (code == STN_DBLCLK) Fire(def_.onDblClick);
  }

  bool OnDrawItem(const DRAWITEMSTRUCT& di) override {
    // The whole item is filled first, so a bitmap smaller than the control leaves the rest in the
    // background colour.
    FillRect(di.hDC, &di.rcItem, Background(di.hDC));
    if (!bitmap_) return true;
    HDC memory = CreateCompatibleDC(di.hDC);
    if (!memory) return true;
    HGDIOBJ old = SelectObject(memory, bitmap_.get());
    SIZE size = BitmapSize();
    // The bitmap is copied at its natural size and is not stretched.
    BitBlt(di.hDC, di.rcItem.left, di.rcItem.top, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    // The old bitmap is put back before DeleteDC, so bitmap_ is not left selected into the deleted
    // DC.
    SelectObject(memory, old);
    DeleteDC(memory);
    return true;
  }

 private:
  SIZE BitmapSize() const {
    BITMAP bm{};
    if (!bitmap_ || !GetObjectW(bitmap_.get(), sizeof bm, &bm)) return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
  }

  Bitmap bitmap_;
};

}  // namespace

std::unique_ptr<Control> MakeImage(Window& w, const ControlDef& def) {
  return std::make_unique<Image>(w, def);
}

}  // namespace kit
