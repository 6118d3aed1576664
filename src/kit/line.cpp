// A drawn line: etched when it has no colour of its own, else filled with its colour.
#include "window_impl.h"

namespace kit {

namespace {

class Line : public Control {
 public:
  using Control::Control;

  bool Create(int x, int y) override {
    bool etched = FontColor() == CLR_INVALID;
    return Build(L"STATIC", L"", etched ? SS_ETCHEDHORZ : SS_OWNERDRAW, 0, x, y, Width(100),
                 Height(etched ? 2 : 1));
  }

  bool OnDrawItem(const DRAWITEMSTRUCT& di) override {
    Brush brush(CreateSolidBrush(FontColor()));
    FillRect(di.hDC, &di.rcItem, brush.get());
    return true;
  }
};

}  // namespace

std::unique_ptr<Control> MakeLine(Window& w, const ControlDef& def) {
  return std::make_unique<Line>(w, def);
}

}  // namespace kit
