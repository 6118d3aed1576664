// Drop-down list; its value is the selected position (1-based, 0 none).
#include "text.h"
#include "window_impl.h"

#include <commctrl.h>

namespace kit {

namespace {

class ComboBox : public Control {
 public:
  using Control::Control;

  bool Create(int x, int y) override {
    int list = def_.listHeight > 0 ? def_.listHeight : 150;
    if (!Build(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, x, y,
               Width(120), list))
      return false;
    for (const auto& item : def_.items) AddItem(item);
    KeepListOnClose();
    return true;
  }

  int Position() const override {
    LRESULT sel = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
    return sel == CB_ERR ? 0 : static_cast<int>(sel) + 1;
  }

  void SetPosition(int position) override {
    if (!hwnd_) return;
    if (position < 1 || position > ItemCount()) position = 0;
    if (position == Position()) return;
    SendMessageW(hwnd_, CB_SETCURSEL, position - 1, 0);
    last_ = position;
    Changed();
  }

  std::string Text() const override { return Item(Position()); }

  // Selects the item with exactly this text (none when no item has it).
  void SetText(const std::string& text) override {
    for (int i = 1; i <= ItemCount(); ++i)
      if (Item(i) == text) return SetPosition(i);
    SetPosition(0);
  }

  std::string Caption() const override { return Text(); }
  void SetCaption(const std::string& caption) override { SetText(caption); }

  void AddItem(const std::string& text) override {
    SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  }

  // Emptying the list leaves nothing selected; it is no change of value of its own.
  void DeleteAllItems() override {
    SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
    last_ = 0;
  }

  int ItemCount() const override {
    LRESULT n = SendMessageW(hwnd_, CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int>(n);
  }

  std::string Item(int item) const override {
    if (item < 1 || item > ItemCount()) return {};
    LRESULT n = SendMessageW(hwnd_, CB_GETLBTEXTLEN, item - 1, 0);
    if (n == CB_ERR) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(hwnd_, CB_GETLBTEXT, item - 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(n == CB_ERR ? 0 : static_cast<size_t>(n));
    return Narrow(text);
  }

  void OnCommand(int code) override {
    if (code == CBN_SELCHANGE) {
      int now = Position();
      if (now == last_) return;
      last_ = now;
      Changed();
    } else if (code == CBN_KILLFOCUS) {
      Fire(def_.onLostFocus);
    } else if (code == CBN_SETFOCUS) {
      Fire(def_.onGotFocus);
    }
  }

  HBRUSH OnColor(HDC dc) override {
    if (FontColor() != CLR_INVALID) SetTextColor(dc, FontColor());
    return nullptr;
  }

 protected:
  // With the list open, Enter picks the item as usual.
  bool EnterMovesFocus() const override {
    return !SendMessageW(hwnd_, CB_GETDROPPEDSTATE, 0, 0);
  }

 private:
  // The drop-down list is a top-level window of its own, so a close request sent to every
  // top-level window of the process (taskkill without /F) reaches it too; destroyed, it
  // takes the selection with it and the exit save would read a wrong position.
  void KeepListOnClose() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(hwnd_, &info) && info.hwndList)
      SetWindowSubclass(info.hwndList, ListProc, 1, 0);
  }

  static LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                   DWORD_PTR) {
    if (msg == WM_CLOSE) return 0;
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, ListProc, id);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }

  int last_ = 0;
};

}  // namespace

std::unique_ptr<Control> MakeComboBox(Window& w, const ControlDef& def) {
  return std::make_unique<ComboBox>(w, def);
}

}  // namespace kit
