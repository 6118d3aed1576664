// Check box: its change action runs after each change of state, with the new state in
// place, and on Enter without a change of state.
#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {

class CheckBox : public Control {
 public:
  using Control::Control;

  bool Create(int x, int y) override {
    std::wstring text = Wide(def_.caption);
    int width = Width(TextSize(Font(), text).cx + 24);
    if (!Build(L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP, 0, x, y, width, Height(28)))
      return false;
    SendMessageW(hwnd_, BM_SETCHECK, def_.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
  }

  bool Checked() const override {
    return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  void SetChecked(bool checked) override {
    if (!hwnd_ || checked == Checked()) return;
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    Changed();
  }

  int Position() const override { return Checked() ? 1 : 0; }
  void SetPosition(int position) override { SetChecked(position != 0); }

  void OnCommand(int code) override {
    if (code == BN_CLICKED) {
      Changed();
      Fire(def_.onClick);
    }
  }

 protected:
  bool EnterMovesFocus() const override { return true; }
  void BeforeEnterMove() override { Changed(); }
};

}  // namespace

std::unique_ptr<Control> MakeCheckBox(Window& w, const ControlDef& def) {
  return std::make_unique<CheckBox>(w, def);
}

}  // namespace kit
