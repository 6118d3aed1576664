// Tab control with pages; the controls placed on a page are shown only while it is
// selected. Its value is the selected page (1-based).
#include <windows.h>

#include <commctrl.h>

#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {

class Tab : public Control {
 public:
  using Control::Control;

  // Inserts one page per definition caption, in order, and selects the first when there is one.
  // With no pages nothing is selected and Position reads 0.
  bool Create(int x, int y) override {
    if (!Build(WC_TABCONTROLW, L"", WS_TABSTOP, 0, x, y, Width(200), Height(150))) return false;
    int i = 0;
    for (const auto& page : def_.pages) {
      std::wstring caption = Wide(page);
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = caption.data();
      // i is the insertion index here, and after the loop it is the page count.
      SendMessageW(hwnd_, TCM_INSERTITEMW, i++, reinterpret_cast<LPARAM>(&item));
    }
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so Changed does not fire while the control is created.
    if (i > 0) SendMessageW(hwnd_, TCM_SETCURSEL, 0, 0);
    return true;
  }

  int Position() const override {
    LRESULT sel = SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0);
    // The native index counts from 0 and uses -1 for none. Adding 1 gives pages 1 .. count, with 0
    // for none.
    return sel < 0 ? 0 : static_cast<int>(sel) + 1;
  }

  // Ignores a position outside 1 .. count and the current page. A real change reapplies the pages'
  // visibility before Changed, because a page switch made in code brings no TCN_SELCHANGE.
  void SetPosition(int position) override {
    int count = static_cast<int>(SendMessageW(hwnd_, TCM_GETITEMCOUNT, 0, 0));
    if (!hwnd_ || position < 1 || position > count || position == Position()) return;
    SendMessageW(hwnd_, TCM_SETCURSEL, position - 1, 0);
    ApplyVisibility();
    Changed();
  }

  int ItemCount() const override {
    return static_cast<int>(SendMessageW(hwnd_, TCM_GETITEMCOUNT, 0, 0));
  }

  std::string Item(int item) const override {
    if (item < 1 || item > ItemCount()) return {};
    wchar_t text[256] = {};
    TCITEMW tc{};
    tc.mask = TCIF_TEXT;
    tc.pszText = text;
    tc.cchTextMax = 256;
    SendMessageW(hwnd_, TCM_GETITEMW, item - 1, reinterpret_cast<LPARAM>(&tc));
    return Narrow(text);
  }

  // A page switch by the user arrives here and takes the same two steps as SetPosition.
  LRESULT OnNotify(NMHDR* header) override {
    if (header->code == TCN_SELCHANGE) {
      ApplyVisibility();
      Changed();
    }
    return 0;
  }

  // The tab's own drawing of its body, so that labels, check boxes and frames on a page
  // match it whatever the theme draws there.
  HBRUSH PageBrush(HWND control, HDC dc) override {
    // Builds the brush once and reuses it on later calls. It is a snapshot of the tab's client
    // area, printed over the owner's background.
    if (!pageBrush_) {
      RECT r{};
      GetClientRect(hwnd_, &r);
      HDC screen = GetDC(hwnd_);
      HDC memory = CreateCompatibleDC(screen);
      pageBitmap_ = Bitmap(CreateCompatibleBitmap(screen, r.right, r.bottom));
      HGDIOBJ old = SelectObject(memory, pageBitmap_.get());
      FillRect(memory, &r, owner_.BackBrush());
      SendMessageW(hwnd_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
                   PRF_CLIENT | PRF_ERASEBKGND);
      SelectObject(memory, old);
      DeleteDC(memory);
      ReleaseDC(hwnd_, screen);
      if (pageBitmap_) pageBrush_ = Brush(CreatePatternBrush(pageBitmap_.get()));
    }
    // Offsets the brush origin by the child's position in the tab. A label at (20, 30) then paints
    // the bitmap starting from its (20, 30), so it lines up with the body around it.
    POINT origin{0, 0};
    MapWindowPoints(control, hwnd_, &origin, 1);
    SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
    return pageBrush_.get();
  }

  // Applies the tab's own visibility, then that of each owner control whose TabOwner is this tab.
  // The pages' controls therefore follow both the tab and the selected page.
  void ApplyVisibility() override {
    Control::ApplyVisibility();
    for (const auto& control : owner_.controls)
      if (control->TabOwner() == this) control->ApplyVisibility();
  }

 private:
  Bitmap pageBitmap_;
  Brush pageBrush_;
};

}  // namespace

namespace {

// The character a page caption underlines ("&2: Opcije" gives '2'), upper-cased; 0 none.
char Mnemonic(const std::string& caption) {
  // Looks for an & followed by another character. A doubled && is a literal ampersand and is
  // skipped together with its partner, so "A&&B&c" gives 'C'. A trailing & gives 0.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    char c = caption[i + 1];
    // Only ASCII a .. z is upper-cased; any other character comes back unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

}  // namespace

// Takes Ctrl+Tab without Alt (Shift for backwards) and Alt+key without Ctrl. Returns true when a
// tab took the key and false so that the caller handles the key as usual.
bool PageKey(Window& w, const MSG& msg) {
  const bool ctrlTab = msg.message == WM_KEYDOWN && msg.wParam == VK_TAB &&
                       (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000);
  // Bit 29 of lParam is the context code, which is set while Alt is held.
  const bool alt = msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29)) &&
                   !(GetKeyState(VK_CONTROL) & 0x8000);
  if (!ctrlTab && !alt) return false;
  for (const auto& c : w.controls) {
    // Tabs are tried in the window's control order, and the first shown, enabled tab with pages
    // that takes the key wins.
    if (c->def().kind != ControlKind::Tab || !c->Shown() || !c->Enabled()) continue;
    const int count = c->ItemCount();
    if (count < 1) continue;
    int page = 0;
    if (ctrlTab) {
      const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // Steps cyclically through the 1-based pages: with 3 pages, forward from page 3 gives
      // (2+1)%3+1 = 1, and back from page 1 gives (0+2)%3+1 = 3.
      page = (c->Position() - 1 + (back ? count - 1 : 1)) % count + 1;
    } else {
      // Compares each page's mnemonic with the key code. For letters and digits the virtual key
      // equals the upper-case character, which is why Mnemonic upper-cases. A page with no caption
      // has no mnemonic.
      for (int i = 1; i <= count && !page; ++i) {
        char m = Mnemonic(c->def().pages.size() >= static_cast<size_t>(i) ? c->def().pages[i - 1]
                                                                           : std::string());
        if (m && static_cast<WPARAM>(static_cast<unsigned char>(m)) == msg.wParam) page = i;
      }
      if (!page) continue;  // another control's mnemonic, for the dialog navigation
    }
    c->SetPosition(page);
    // The focus does not stay in a control the page change hid.
    HWND focus = GetFocus();
    if (!focus || !IsWindowVisible(focus)) ::SetFocus(c->hwnd());
    return true;
  }
  return false;
}

std::unique_ptr<Control> MakeTab(Window& w, const ControlDef& def) {
  return std::make_unique<Tab>(w, def);
}

}  // namespace kit
