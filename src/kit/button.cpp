// Push button: a caption, a bitmap, or owner-drawn with an icon above its caption.
#include <algorithm>

#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {

class Button : public Control {
 public:
  using Control::Control;

  // An owner-drawn button wins over a bitmap. The picture is set only after Build, because
  // SetPicture reads the new window's client size and style.
  bool Create(int x, int y) override {
    DWORD style = WS_TABSTOP | (def_.flat ? BS_FLAT : 0);
    if (def_.ownerDrawn) {
      style |= BS_OWNERDRAW;
    } else if (!def_.bitmap.empty()) {
      style |= BS_PUSHBUTTON | BS_BITMAP;
    } else {
      style |= BS_PUSHBUTTON;
    }
    if (!Build(L"BUTTON", Wide(def_.caption), style, 0, x, y, Width(100), Height(28)))
      return false;
    SetPicture(def_.ownerDrawn ? def_.icon : def_.bitmap);
    return true;
  }

  void SetPicture(const std::string& resource) override {
    if (def_.ownerDrawn) {
      RECT r{};
      GetClientRect(hwnd_, &r);
      // The icon fits the shorter side less 8, kept within 16..32. A 100x28 button gives
      // min(100,28)-8=20, so 20. A 20-pixel-high one gives 12, which is raised to 16.
      int room = std::min<int>(r.right - r.left, r.bottom - r.top) - 8;
      iconSize_ = std::max(16, std::min(32, room));
      icon_ = LoadIconNamed(resource, iconSize_);
      InvalidateRect(hwnd_, nullptr, TRUE);
    } else if (GetWindowLongW(hwnd_, GWL_STYLE) & BS_BITMAP) {
      bitmap_ = LoadBitmapNamed(resource);
      SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_.get()));
    }
  }

  void OnCommand(int code) override {
    if (code == BN_CLICKED) Fire(def_.onClick);
  }

  bool OnDrawItem(const DRAWITEMSTRUCT& di) override {
    RECT r = di.rcItem;
    bool pushed = (di.itemState & ODS_SELECTED) != 0;
    bool disabled = (di.itemState & ODS_DISABLED) != 0;
    DrawFrameControl(di.hDC, &r, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
    std::wstring caption = Wide(Caption());
    HGDIOBJ oldFont = SelectObject(di.hDC, Font());
    SIZE text = caption.empty() ? SIZE{0, 0} : TextSize(Font(), caption);
    int width = r.right - r.left, height = r.bottom - r.top;
    int gap = caption.empty() ? 0 : 4;
    // The icon, the gap and the text line are centred together. For example, height 60, icon 32,
    // gap 4 and text 16 give a top of (60-52)/2=4. A pushed button draws everything one pixel
    // lower and one to the right.
    int top = (height - iconSize_ - gap - text.cy) / 2 + (pushed ? 1 : 0);
    int shift = pushed ? 1 : 0;
    if (icon_)
      DrawIconEx(di.hDC, r.left + (width - iconSize_) / 2 + shift, r.top + top, icon_.get(),
                 iconSize_, iconSize_, 0, nullptr, DI_NORMAL);
    if (!caption.empty()) {
      RECT tr{r.left + shift, r.top + top + iconSize_ + gap, r.right + shift, r.bottom};
      SetBkMode(di.hDC, TRANSPARENT);
      SetTextColor(di.hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
      // A set font colour replaces the system text colour only while enabled, so a disabled
      // caption stays grey.
      if (FontColor() != CLR_INVALID && !disabled) SetTextColor(di.hDC, FontColor());
      DrawTextW(di.hDC, caption.c_str(), -1, &tr, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
    // The old font is put back before the focus rectangle is drawn, and the focus rectangle is
    // drawn 4 pixels inside the frame.
    SelectObject(di.hDC, oldFont);
    if (di.itemState & ODS_FOCUS) {
      RECT fr = r;
      InflateRect(&fr, -4, -4);
      DrawFocusRect(di.hDC, &fr);
    }
    return true;
  }

 private:
  Bitmap bitmap_;
  Icon icon_;
  int iconSize_ = 32;
};

}  // namespace

std::unique_ptr<Control> MakeButton(Window& w, const ControlDef& def) {
  return std::make_unique<Button>(w, def);
}

}  // namespace kit
