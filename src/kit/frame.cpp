// Group box around other controls; it lies beneath them (see DefineWindow). The tab control
// under a frame on a page is clipped by it, so the frame fills its own interior with the
// page's background.
#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {

class Frame : public Control {
 public:
  using Control::Control;

  bool Create(int x, int y) override {
    return Build(L"BUTTON", Wide(def_.caption), BS_GROUPBOX, 0, x, y, Width(100), Height(100));
  }

 protected:
  bool Intercept(UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
    if (msg != WM_ERASEBKGND) return false;
    HDC dc = reinterpret_cast<HDC>(wp);
    RECT r;
    GetClientRect(hwnd_, &r);
    FillRect(dc, &r, Background(dc));
    result = 1;
    return true;
  }
};

}  // namespace

std::unique_ptr<Control> MakeFrame(Window& w, const ControlDef& def) {
  return std::make_unique<Frame>(w, def);
}

}  // namespace kit
