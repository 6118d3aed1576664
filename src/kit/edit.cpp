#include "edit.h"

#include "text.h"

namespace kit {

void EditControl::SetText(const std::string& text) {
  if (!hwnd_ || text == Text()) return;
  ++suppress_;  // the EN_CHANGE of our own SetWindowText is not a user's edit
  SetWindowTextW(hwnd_, Wide(text).c_str());
  --suppress_;
  Changed();
}

void EditControl::OnCommand(int code) {
  switch (code) {
    case EN_CHANGE:
      if (!suppress_) Changed();
      break;
    case EN_KILLFOCUS: Fire(def_.onLostFocus); break;
    case EN_SETFOCUS: Fire(def_.onGotFocus); break;
    default: break;
  }
}

HBRUSH EditControl::OnColor(HDC dc) {
  if (FontColor() != CLR_INVALID) SetTextColor(dc, FontColor());
  bool readOnly = (GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY) || !IsWindowEnabled(hwnd_);
  int index = readOnly ? COLOR_BTNFACE : COLOR_WINDOW;
  SetBkColor(dc, GetSysColor(index));
  return GetSysColorBrush(index);
}

DWORD EditControl::EditStyle() const {
  return WS_TABSTOP | (def_.password ? ES_PASSWORD : 0) | (def_.readOnly ? ES_READONLY : 0) |
         (def_.numeric ? ES_NUMBER : 0);
}

void EditControl::ApplyLimit() {
  if (def_.maxLength > 0) SendMessageW(hwnd_, EM_LIMITTEXT, def_.maxLength, 0);
}

}  // namespace kit
