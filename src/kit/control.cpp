/*
 * Wraps each child window of a kit window in a Control. Build creates the native control hidden,
 * stores the Control pointer in a window property and subclasses the window, so FromHwnd and
 * SubclassProc can find the object from its handle. SubclassProc lets Enter move the focus and
 * fire onEnter for controls that ask for it, and hands other messages to Intercept. It also clears
 * hwnd_ when the window is destroyed. Visibility combines the control's own flag with the tab page
 * it sits on, while the colour, font and tooltip setters repaint the native control. MakeControl
 * picks the concrete control type from the definition's kind.
 */
#include <windows.h>

#include <commctrl.h>

#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {
constexpr wchar_t kControlProperty[] = L"kit.control";
int gNextId = 1000;  // above IDOK/IDCANCEL, which IsDialogMessage sends for Enter/Escape
}  // namespace

std::string WindowText(HWND hwnd) {
  // A null handle gives an empty text. The buffer has one extra slot for the ending zero and is
  // cut to the length GetWindowTextW reports, so a failed read (0) also gives an empty text.
  if (!hwnd) return {};
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return Narrow(text);
}

Control::Control(Window& owner, const ControlDef& def)
    : owner_(owner), def_(def), font_(FontFor(def.font)), color_(def.fontColor),
      visible_(def.visible) {
  // A definition colour of 0xFFFFFFFF means the control has no colour of its own, and OnColor then
  // leaves the DC's text colour as it is.
  if (def_.fontColor == 0xFFFFFFFF) color_ = CLR_INVALID;
}

Control::~Control() {
  // Detaches the property and the subclass, whose data is this object, so later messages to a
  // surviving window cannot reach a destroyed Control. Skipped when WM_NCDESTROY has already
  // cleared hwnd_.
  if (hwnd_) {
    RemovePropW(hwnd_, kControlProperty);
    RemoveWindowSubclass(hwnd_, SubclassProc, 1);
  }
}

Control* Control::FromHwnd(HWND hwnd) {
  return hwnd ? static_cast<Control*>(GetPropW(hwnd, kControlProperty)) : nullptr;
}

bool Control::Build(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                    int x, int y, int width, int height) {
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  // The control always starts hidden, whatever the caller passed; ApplyVisibility is what shows
  // it, once its own flag and its tab page allow.
  style &= ~static_cast<DWORD>(WS_VISIBLE);
  // Each control takes the next id from gNextId as its child id.
  hwnd_ = CreateWindowExW(exStyle, cls, text.c_str(), style, x, y, width, height, owner_.hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(gNextId++)),
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return false;
  // The property lets FromHwnd get back to this object, and the subclass data carries the same
  // pointer into SubclassProc.
  SetPropW(hwnd_, kControlProperty, this);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SetWindowSubclass(hwnd_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
  if (!def_.enabled) EnableWindow(hwnd_, FALSE);
  if (!def_.tooltip.empty()) SetTooltip(def_.tooltip);
  return true;
}

// Nothing runs while the window is defined, nor once it is released: destroying it moves
// the focus out of its controls, and their actions must not read controls half gone.
void Control::Fire(const Action& action) const {
  if (!owner_.defining && !owner_.released) RunAction(action, owner_.def.name + "." + def_.name);
}

HBRUSH Control::Background(HDC dc) {
  // A control on a tab uses the tab's page brush when the tab gives one. Otherwise, and for
  // controls on no tab, it uses the window's background brush.
  HBRUSH page = tab_ ? tab_->PageBrush(hwnd_, dc) : nullptr;
  return page ? page : owner_.BackBrush();
}

HBRUSH Control::OnColor(HDC dc) {
  if (color_ != CLR_INVALID) SetTextColor(dc, color_);
  // Transparent, so the text is drawn over the returned brush instead of an opaque cell.
  SetBkMode(dc, TRANSPARENT);
  return Background(dc);
}

std::string Control::Caption() const { return WindowText(hwnd_); }

void Control::SetCaption(const std::string& caption) {
  SetWindowTextW(hwnd_, Wide(caption).c_str());
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Control::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Control::SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }

void Control::SetVisible(bool visible) {
  visible_ = visible;
  ApplyVisibility();
}

void Control::PlaceOnPage(Control* tab, int page) {
  tab_ = tab;
  page_ = page;
}

bool Control::Shown() const {
  // The own flag is checked first; a control on a tab also needs the tab shown and turned to its
  // page. Example: page_ 2 on a tab at position 1 stays hidden even with visible_ true.
  return visible_ && (!tab_ || (tab_->Shown() && tab_->Position() == page_));
}

void Control::ApplyVisibility() {
  // SW_SHOWNA shows the control without activating it.
  if (hwnd_) ShowWindow(hwnd_, Shown() ? SW_SHOWNA : SW_HIDE);
}

void Control::SetTooltip(const std::string& tooltip) {
  // had records whether a tool was registered before, which picks delete, update or add below.
  bool had = !tooltipWide_.empty();
  tooltip_ = tooltip;
  tooltipWide_ = Wide(tooltip);
  // Without the window's tooltip control or a built handle, only the text is kept.
  if (!owner_.tooltip || !hwnd_) return;
  TTTOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;  // accepted by every comctl32 version
  // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tooltip watch that
  // control's mouse messages itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = owner_.hwnd;
  ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  // Points into the member tooltipWide_ rather than a local copy.
  ti.lpszText = tooltipWide_.data();
  // Empty text removes a registered tool and does nothing when none was registered. Non-empty text
  // updates a registered tool or adds a new one.
  if (tooltipWide_.empty()) {
    if (had) SendMessageW(owner_.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  } else {
    SendMessageW(owner_.tooltip, had ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&ti));
  }
}

void Control::SetBold(bool bold) {
  FontDef f = def_.font;
  f.bold = bold;
  def_.font.bold = bold;
  font_ = FontFor(f);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::SetFontColor(COLORREF color) {
  color_ = color == 0xFFFFFFFF ? CLR_INVALID : color;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::Focus() {
  if (hwnd_) ::SetFocus(hwnd_);
}

void Control::MoveFocusOn() {
  HWND root = GetAncestor(hwnd_, GA_ROOT);
  // Takes the next tab stop in the top-level window's tab order; nothing happens when there is
  // none.
  HWND next = root ? GetNextDlgTabItem(root, hwnd_, FALSE) : nullptr;
  if (next) ::SetFocus(next);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                       DWORD_PTR data) {
  auto* self = reinterpret_cast<Control*>(data);
  // This is the window's last message. Unhooking and clearing hwnd_ here makes the destructor and
  // the setters that test hwnd_ leave the gone window alone.
  if (msg == WM_NCDESTROY) {
    RemovePropW(hwnd, kControlProperty);
    RemoveWindowSubclass(hwnd, SubclassProc, id);
    self->hwnd_ = nullptr;
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  // The window and its controls stay alive while one of them handles a message, even when
  // an action releases the window.
  auto keep = self->owner_.weak_from_this().lock();
  if (self->EnterMovesFocus()) {
    // IsDialogMessage asks with the pending MSG in lp. Claiming Enter here keeps it from being
    // taken as the default button and sends the keydown to the control instead.
    if (msg == WM_GETDLGCODE && lp) {
      auto* m = reinterpret_cast<const MSG*>(lp);
      if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
        return DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTMESSAGE;
    }
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
      self->BeforeEnterMove();
      // The handle is checked again after BeforeEnterMove, since WM_NCDESTROY clears it.
      if (self->hwnd_) self->MoveFocusOn();
      self->Fire(self->def_.onEnter);
      return 0;
    }
    if (msg == WM_CHAR && (wp == L'\r' || wp == L'\n')) return 0;  // no beep
  }
  LRESULT result = 0;
  // A derived control that handles the message sets result and returns true; every other message
  // goes down the default chain.
  if (self->Intercept(msg, wp, lp, result)) return result;
  return DefSubclassProc(hwnd, msg, wp, lp);
}

std::unique_ptr<Control> MakeControl(Window& w, const ControlDef& def) {
  switch (def.kind) {
    case ControlKind::Label: return MakeLabel(w, def);
    case ControlKind::Button: return MakeButton(w, def);
    case ControlKind::CheckBox: return MakeCheckBox(w, def);
    case ControlKind::TextBox: return MakeTextBox(w, def);
    case ControlKind::ComboBox: return MakeComboBox(w, def);
    case ControlKind::Grid: return MakeGrid(w, def);
    case ControlKind::Frame: return MakeFrame(w, def);
    case ControlKind::Image: return MakeImage(w, def);
    case ControlKind::ProgressBar: return MakeProgressBar(w, def);
    case ControlKind::Tab: return MakeTab(w, def);
    case ControlKind::EditBox: return MakeEditBox(w, def);
    case ControlKind::Line: return MakeLine(w, def);
  }
  // Reached only for a kind value outside the listed ones.
  return nullptr;
}

}  // namespace kit
