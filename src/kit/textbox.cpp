// Single-line text box; masked, limited, numeric or with a small button at its right end.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "edit.h"
#include "text.h"

namespace kit {

namespace {

class TextBox : public EditControl {
 public:
  using EditControl::EditControl;

  bool Create(int x, int y) override {
    DWORD style = EditStyle() | ES_AUTOHSCROLL | WS_CLIPCHILDREN;
    if (!Build(L"EDIT", Wide(def_.caption), style, WS_EX_CLIENTEDGE, x, y, Width(100),
               Height(24)))
      return false;
    ApplyLimit();
    if (!def_.buttonBitmap.empty()) AddButton();
    return true;
  }

  void SetPicture(const std::string& resource) override {
    if (!button_) return;
    bitmap_ = LoadBitmapNamed(resource);
    InvalidateRect(button_, nullptr, TRUE);
  }

 protected:
  bool EnterMovesFocus() const override { return true; }

  bool Intercept(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_COMMAND && button_ && reinterpret_cast<HWND>(lp) == button_ &&
        HIWORD(wp) == BN_CLICKED) {
      Fire(def_.onButton);
      result = 0;
      return true;
    }
    if (msg == WM_DRAWITEM && button_ &&
        reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem == button_) {
      DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      result = TRUE;
      return true;
    }
    if (button_ && PaintsOverButton(msg)) {
      // The themed edit (common controls 6) paints its whole client area when it takes or
      // leaves the focus and when it repaints, over its child button, whatever
      // WS_CLIPCHILDREN says; the button is drawn again once the edit has painted.
      result = DefSubclassProc(hwnd_, msg, wp, lp);
      RedrawWindow(button_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return true;
    }
    return false;
  }

 private:
  // The button lives inside the edit's client area, which keeps a margin free for it.
  void AddButton() {
    RECT r{};
    GetClientRect(hwnd_, &r);
    int height = r.bottom - r.top;
    int width = std::max(16, static_cast<int>(height) + 2);
    bitmap_ = LoadBitmapNamed(def_.buttonBitmap);
    // Drawn by the box itself: a themed button with BS_BITMAP inside an edit shows nothing
    // under Wine's common controls 6.
    DWORD style = WS_CHILD | WS_VISIBLE | (bitmap_ ? BS_OWNERDRAW : BS_PUSHBUTTON);
    button_ = CreateWindowExW(0, L"BUTTON", bitmap_ ? L"" : L"...", style, r.right - width, 0,
                              width, height, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!button_) return;
    SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    SendMessageW(hwnd_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width + 2));
  }

  // A push button's face with the bitmap in its middle, pressed one pixel down.
  void DrawButton(const DRAWITEMSTRUCT& item) const {
    RECT r = item.rcItem;
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    BITMAP bm{};
    if (!bitmap_ || !GetObjectW(bitmap_.get(), sizeof bm, &bm)) return;
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(memory, bitmap_.get());
    int x = r.left + (r.right - r.left - bm.bmWidth) / 2 + (pressed ? 1 : 0);
    int y = r.top + (r.bottom - r.top - bm.bmHeight) / 2 + (pressed ? 1 : 0);
    BitBlt(item.hDC, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }

  static bool PaintsOverButton(UINT msg) {
    switch (msg) {
      case WM_PAINT:
      case WM_NCPAINT:
      case WM_ERASEBKGND:
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_ENABLE:
      case WM_SETTEXT:
        return true;
      default:
        return false;
    }
  }

  HWND button_ = nullptr;
  Bitmap bitmap_;
};

}  // namespace

std::unique_ptr<Control> MakeTextBox(Window& w, const ControlDef& def) {
  return std::make_unique<TextBox>(w, def);
}

}  // namespace kit
