// Multi-line edit box: Enter starts a new line here, so it does not move the focus.
#include "edit.h"
#include "text.h"

namespace kit {

namespace {

class EditBox : public EditControl {
 public:
  using EditControl::EditControl;

  bool Create(int x, int y) override {
    DWORD style = EditStyle() | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
    if (!Build(L"EDIT", Wide(def_.caption), style, WS_EX_CLIENTEDGE, x, y, Width(200),
               Height(100)))
      return false;
    ApplyLimit();
    return true;
  }
};

}  // namespace

std::unique_ptr<Control> MakeEditBox(Window& w, const ControlDef& def) {
  return std::make_unique<EditBox>(w, def);
}

}  // namespace kit
