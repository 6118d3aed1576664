// List view in report mode: rows of cells, optional check box per row, row colours.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {

// Per-row colours kept beside the list view and indexed by zero-based row; CLR_DEFAULT in a field
// leaves the list view's own colour.
struct RowColors {
  COLORREF text = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
};

// Rows and columns are one-based here and are turned into the list view's zero-based indices on
// each call. AddRow, DeleteRow and DeleteAllItems keep colors_ in step with the rows, and
// suppress_ hides the selection notifications that the kit's own changes cause.
class Grid : public Control {
 public:
  using Control::Control;

  bool Create(int x, int y) override {
    DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP | (def_.multiSelect ? 0 : LVS_SINGLESEL) |
                  (def_.headerVisible ? 0 : LVS_NOCOLUMNHEADER);
    if (!Build(WC_LISTVIEWW, L"", style, WS_EX_CLIENTEDGE, x, y, Width(200), Height(150)))
      return false;
    DWORD ex = LVS_EX_FULLROWSELECT | (def_.gridLines ? LVS_EX_GRIDLINES : 0) |
               (def_.rowCheckBoxes ? LVS_EX_CHECKBOXES : 0);
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
    // The column count is the larger of the header and width counts, and at least 1. Three headers
    // and two widths give three columns, the third of them 100 pixels wide.
    size_t columns = std::max(def_.headers.size(), def_.columnWidths.size());
    if (columns == 0) columns = 1;
    for (size_t i = 0; i < columns; ++i) {
      std::wstring header = i < def_.headers.size() ? Wide(def_.headers[i]) : L"";
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      col.pszText = header.data();
      col.cx = i < def_.columnWidths.size() ? def_.columnWidths[i] : 100;
      col.iSubItem = static_cast<int>(i);
      SendMessageW(hwnd_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
    }
    // columns_ bounds the col argument of Cell and SetCell.
    columns_ = static_cast<int>(columns);
    return true;
  }

  int ItemCount() const override {
    return static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
  }

  void AddRow(const std::vector<std::string>& cells) override {
    std::wstring first = cells.empty() ? L"" : Wide(cells[0]);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Inserting at index ItemCount() appends the row.
    item.iItem = ItemCount();
    item.pszText = first.data();
    // suppress_ is raised around the insert, so an LVN_ITEMCHANGED it sends fires no change
    // action.
    ++suppress_;
    int row = static_cast<int>(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    --suppress_;
    if (row < 0) return;
    // The colour entry goes in at the row the list view reports, clamped to the vector's end, so
    // colors_ stays aligned with the rows.
    colors_.insert(colors_.begin() + std::min<size_t>(row, colors_.size()), RowColors{});
    // The returned row is zero-based while SetCell takes one-based rows and columns, hence row + 1
    // and c + 1; cell 0 already went in as the item text.
    for (size_t c = 1; c < cells.size(); ++c) SetCell(row + 1, static_cast<int>(c) + 1, cells[c]);
  }

  void DeleteRow(int row) override {
    if (!ValidRow(row)) return;
    ++suppress_;
    SendMessageW(hwnd_, LVM_DELETEITEM, row - 1, 0);
    --suppress_;
    if (static_cast<size_t>(row - 1) < colors_.size()) colors_.erase(colors_.begin() + (row - 1));
    // Deleting shifts the rows below it up, so the remembered position is read again rather than
    // adjusted, and no change action fires.
    last_ = Position();
  }

  void DeleteAllItems() override {
    ++suppress_;
    SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
    --suppress_;
    colors_.clear();
    last_ = 0;
  }

  std::string Cell(int row, int col) const override {
    if (!ValidRow(row) || col < 1 || col > columns_) return {};
    // The list view copies at most the buffer less one character and says nothing of what
    // it left out: a text that fills the buffer is read again through a larger one.
    std::wstring text(1024, L'\0');
    for (;;) {
      LVITEMW item{};
      item.iSubItem = col - 1;
      item.pszText = text.data();
      item.cchTextMax = static_cast<int>(text.size());
      LRESULT n = SendMessageW(hwnd_, LVM_GETITEMTEXTW, row - 1, reinterpret_cast<LPARAM>(&item));
      size_t got = static_cast<size_t>(n > 0 ? n : 0);
      // The text fits when its length plus the terminator is below the buffer size. With 1024
      // characters, 1022 fits; 1023 fills the buffer, and the read is repeated at 4096, then
      // 16384.
      if (got + 1 < text.size()) {
        text.resize(got);
        return Narrow(text);
      }
      text.assign(text.size() * 4, L'\0');
    }
  }

  void SetCell(int row, int col, const std::string& text) override {
    if (!ValidRow(row) || col < 1 || col > columns_) return;
    std::wstring wide = Wide(text);
    LVITEMW item{};
    item.iSubItem = col - 1;
    item.pszText = wide.data();
    SendMessageW(hwnd_, LVM_SETITEMTEXTW, row - 1, reinterpret_cast<LPARAM>(&item));
  }

  // The item's text is the value of its first cell.
  std::string Item(int item) const override { return Cell(item, 1); }

  bool RowChecked(int row) const override {
    if (!ValidRow(row)) return false;
    LRESULT state = SendMessageW(hwnd_, LVM_GETITEMSTATE, row - 1, LVIS_STATEIMAGEMASK);
    // The state image index sits in bits 12 to 15; with check boxes index 1 is unchecked and 2
    // checked, so only 2 counts.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
  }

  void SetRowChecked(int row, bool checked) override {
    if (!ValidRow(row)) return;
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(hwnd_, LVM_SETITEMSTATE, row - 1, reinterpret_cast<LPARAM>(&item));
  }

  void SetRowColor(int row, COLORREF text, COLORREF back) override {
    if (!ValidRow(row) || static_cast<size_t>(row - 1) >= colors_.size()) return;
    // 0xFFFFFFFF from the caller means no colour and is stored as CLR_DEFAULT.
    colors_[row - 1] = {text == 0xFFFFFFFF ? CLR_DEFAULT : text,
                        back == 0xFFFFFFFF ? CLR_DEFAULT : back};
    // Only this row is redrawn; CustomDraw applies the stored colours during that repaint.
    SendMessageW(hwnd_, LVM_REDRAWITEMS, row - 1, row - 1);
  }

  std::vector<int> SelectedRows() const override {
    std::vector<int> rows;
    // A search from -1 finds the first selected item, and each index found starts the next search
    // until -1 comes back; rows are returned one-based.
    int i = -1;
    while ((i = static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0)
      rows.push_back(i + 1);
    return rows;
  }

  int Position() const override {
    int i = static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // With several rows selected, only the lowest counts.
    return i < 0 ? 0 : i + 1;
  }

  // Selects only this row (0 clears the selection).
  void SetPosition(int position) override {
    if (!hwnd_) return;
    if (!ValidRow(position)) position = 0;
    std::vector<int> now = SelectedRows();
    // Nothing happens when the selection is already exactly the one asked for: position 3 with
    // only row 3 selected changes nothing and fires nothing.
    if (position == 0 ? now.empty() : (now.size() == 1 && now[0] == position)) return;
    ++suppress_;
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    // Item index -1 applies the cleared state to every row, removing selection and focus from all
    // of them.
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    if (position > 0) {
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(hwnd_, LVM_SETITEMSTATE, position - 1, reinterpret_cast<LPARAM>(&item));
      SendMessageW(hwnd_, LVM_ENSUREVISIBLE, position - 1, FALSE);
    }
    --suppress_;
    last_ = Position();
    // The notifications of the state changes above were suppressed, so the change is reported here
    // once, after last_ is up to date.
    Changed();
  }

  LRESULT OnNotify(NMHDR* header) override {
    switch (header->code) {
      case NM_CLICK: Fire(def_.onClick); return 0;
      case NM_DBLCLK: Fire(def_.onDblClick); return 0;
      case NM_KILLFOCUS: Fire(def_.onLostFocus); return 0;
      case NM_SETFOCUS: Fire(def_.onGotFocus); return 0;
      case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Only a flip of the selected bit counts; focus and check-box changes are ignored. A
        // selection change that keeps the same lowest selected row fires nothing, because only
        // Position is compared with last_.
        if (suppress_ || !(change->uChanged & LVIF_STATE) ||
            !((change->uOldState ^ change->uNewState) & LVIS_SELECTED))
          return 0;
        int now = Position();
        if (now == last_) return 0;
        last_ = now;
        Changed();
        return 0;
      }
      case NM_CUSTOMDRAW: return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
      default: return 0;
    }
  }

 private:
  // Valid rows run from 1 to ItemCount(); 0 and negative rows are rejected.
  bool ValidRow(int row) const { return row >= 1 && row <= ItemCount(); }

  LRESULT CustomDraw(NMLVCUSTOMDRAW* draw) {
    // Returning CDRF_NOTIFYITEMDRAW at prepaint makes the list view send an item prepaint for each
    // row, and that is where the stored colours are set.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      size_t row = draw->nmcd.dwItemSpec;
      if (row < colors_.size()) {
        if (colors_[row].text != CLR_DEFAULT) draw->clrText = colors_[row].text;
        if (colors_[row].back != CLR_DEFAULT) draw->clrTextBk = colors_[row].back;
      }
      // CDRF_NEWFONT makes the list view use the changed clrText and clrTextBk; rows without
      // stored colours keep the defaults.
      return CDRF_NEWFONT;
    }
    return CDRF_DODEFAULT;
  }

  int columns_ = 1;
  // The one-based position last reported through Changed; 0 means no selection.
  int last_ = 0;
  std::vector<RowColors> colors_;
};

}  // namespace

std::unique_ptr<Control> MakeGrid(Window& w, const ControlDef& def) {
  return std::make_unique<Grid>(w, def);
}

}  // namespace kit
