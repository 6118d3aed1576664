// What text boxes and edit boxes share: the text as value, its change action on every edit
// and the actions on gaining and losing the focus.
#pragma once
#include "text.h"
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

 private:
  // Puts back the last text Windows-1250 could hold when an edit brought letters it
  // cannot (typed, pasted or sent); false when the text was fine.
  bool RefuseUnmappable();

  std::wstring held_ = Wide(def_.caption);  // the last text that Windows-1250 holds
};

}  // namespace kit
