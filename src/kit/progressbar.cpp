// Progress bar: its value is the position within its range.
#include <windows.h>

#include <commctrl.h>

#include "window_impl.h"

namespace kit {

namespace {

class ProgressBar : public Control {
 public:
  using Control::Control;

  // Builds the native bar, smooth when the definition asks, then applies the definition's range.
  // Without that call the bar would keep its default range of 0 .. 100. A failed build reports
  // false and sets no range.
  bool Create(int x, int y) override {
    if (!Build(PROGRESS_CLASSW, L"", def_.smooth ? PBS_SMOOTH : 0, 0, x, y, Width(200),
               Height(20)))
      return false;
    SetRange(def_.rangeMin, def_.rangeMax);
    return true;
  }

  void SetRange(int minimum, int maximum) override {
    SendMessageW(hwnd_, PBM_SETRANGE32, minimum, maximum);
  }

  int Position() const override { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }

  // Returns early when there is no window or the value is unchanged, so Changed fires only on a
  // real move: setting 40 twice notifies once.
  void SetPosition(int position) override {
    if (!hwnd_ || position == Position()) return;
    SendMessageW(hwnd_, PBM_SETPOS, position, 0);
    Changed();
  }
};

}  // namespace

std::unique_ptr<Control> MakeProgressBar(Window& w, const ControlDef& def) {
  return std::make_unique<ProgressBar>(w, def);
}

}  // namespace kit
