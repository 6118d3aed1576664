#include "edit.h"

#include <algorithm>

#include "dialogs.h"
#include "text.h"

namespace kit {

void EditControl::SetText(const std::string& text) {
  if (!hwnd_ || text == Text()) return;
  ++suppress_;  // the EN_CHANGE of our own SetWindowText is not a user's edit
  held_ = Wide(text);  // a multi-line box sends no EN_CHANGE for it
  SetWindowTextW(hwnd_, held_.c_str());
  --suppress_;
  Changed();
}

bool EditControl::RefuseUnmappable() {
  int n = GetWindowTextLengthW(hwnd_);
  std::wstring now(static_cast<size_t>(n) + 1, L'\0');
  now.resize(static_cast<size_t>(std::max(0, GetWindowTextW(hwnd_, now.data(), n + 1))));
  std::wstring bad = Unmappable(now);
  if (bad.empty()) {
    held_ = now;
    return false;
  }
  // The caret goes back to where the refused letters were put in.
  DWORD end = 0;
  SendMessageW(hwnd_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  size_t grown = now.size() > held_.size() ? now.size() - held_.size() : 0;
  DWORD caret = static_cast<DWORD>(std::min<size_t>(end > grown ? end - grown : 0, held_.size()));
  ++suppress_;
  SetWindowTextW(hwnd_, held_.c_str());
  SendMessageW(hwnd_, EM_SETSEL, caret, caret);
  --suppress_;
  MessageBeep(MB_ICONSTOP);
  // A masked box shows only the letters, never its text.
  MsgUnmappable(def_.password ? bad : now, false);
  return true;
}

void EditControl::OnCommand(int code) {
  switch (code) {
    case EN_CHANGE:
      if (!RefuseUnmappable() && !suppress_) Changed();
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
