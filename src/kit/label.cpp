// Static text; a clickable label runs its click action, a hyperlink opens its address.
#include "dialogs.h"
#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {

class Label : public Control {
 public:
  using Control::Control;

  bool Create(int x, int y) override {
    // SS_NOTIFY lets STN_CLICKED and STN_DBLCLK reach OnCommand; SS_NOPREFIX shows '&' as a plain
    // character.
    DWORD style = SS_NOTIFY | SS_NOPREFIX | (def_.centered ? SS_CENTER : SS_LEFT);
    std::wstring text = Wide(def_.caption);
    // The default width is the caption's extent in the control's font plus 4 pixels.
    return Build(L"STATIC", text, style, 0, x, y, Width(TextSize(Font(), text).cx + 4),
                 Height(24));
  }

  void OnCommand(int code) override {
    if (code == STN_CLICKED) {
      // A hyperlink opens its address first and then still runs its click action.
      if (def_.hyperlink && !def_.address.empty()) ShellOpen("open", def_.address);
      Fire(def_.onClick);
    } else if (code == STN_DBLCLK) {
      Fire(def_.onDblClick);
    }
  }

 protected:
  bool Intercept(UINT msg, WPARAM, LPARAM, LRESULT& result) override {
    // Only clickable labels and hyperlinks get the hand cursor; returning TRUE keeps the default
    // handling from setting another one.
    if (msg == WM_SETCURSOR && (def_.clickable || def_.hyperlink)) {
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<Control> MakeLabel(Window& w, const ControlDef& def) {
  return std::make_unique<Label>(w, def);
}

}  // namespace kit
