// What text boxes and edit boxes share: the text as value, its change action on every edit
// and the actions on gaining and losing the focus.
#pragma once
#include "window_impl.h"

namespace kit {

class EditControl : public Control {
 public:
  using Control::Control;

  std::string Text() const override { return WindowText(hwnd_); }
  void SetText(const std::string& text) override;
  std::string Caption() const override { return Text(); }
  void SetCaption(const std::string& caption) override { SetText(caption); }
  void OnCommand(int code) override;
  HBRUSH OnColor(HDC dc) override;

 protected:
  // Edit styles every edit control of the kit takes from its definition.
  DWORD EditStyle() const;
  void ApplyLimit();
};

}  // namespace kit
