// Controls read and set by (window name, control name). An unknown name reads as empty,
// takes no setting and is reported to the missing-name hook.
#include "text.h"
#include "window_impl.h"

namespace kit {

// Fills in only the kind, name, caption and geometry. Every other field keeps the default that
// ControlDef gives it.
ControlDef MakeControl(ControlKind kind, const std::string& name, const std::string& caption,
                       int x, int y, int width, int height) {
  ControlDef def;
  def.kind = kind;
  def.name = name;
  def.caption = caption;
  def.x = x;
  def.y = y;
  def.width = width;
  def.height = height;
  return def;
}

// A fixed-size modal dialog: no minimize or maximize box and not sizable. The remaining window
// fields keep their defaults.
WindowDef MakeDialog(const std::string& name, const std::string& title, int width, int height) {
  WindowDef def;
  def.name = name;
  def.title = title;
  def.kind = WindowKind::Modal;
  def.width = width;
  def.height = height;
  def.minimizeBox = false;
  def.maximizeBox = false;
  def.sizable = false;
  return def;
}

namespace {

// The control with its window, kept alive while a setter's action runs.
struct Target {
  // Shared ownership of the window. Without it, an action the setter triggers could release the
  // window and leave control dangling.
  std::shared_ptr<Window> window;
  // Points into window. It stays null when either name was not found, and that is what operator
  // bool tests.
  Control* control = nullptr;
  Control* operator->() const { return control; }
  explicit operator bool() const { return control != nullptr; }
};

// Looks up the window first. An unknown window returns an empty Target without a report. A known
// window that lacks the control passes the pair to ReportMissingName.
Target Find(const std::string& window, const std::string& control) {
  Target t;
  t.window = FindWindowNamed(window);
  if (!t.window) return t;
  t.control = t.window->Find(control);
  if (!t.control) ReportMissingName(window, control);
  return t;
}

}  // namespace

// The control's native handle, or null when either name is unknown.
void* Handle(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t ? t->hwnd() : nullptr;
}

// Goes through DefinedWindow and the window's own Find instead of Find here, so a missing control
// is not passed to ReportMissingName by this call.
bool IsDefined(const std::string& window, const std::string& control) {
  auto w = DefinedWindow(window);
  return w && w->Find(control);
}

// Every getter follows this pattern: a missing target reads as empty text, false or 0, so a caller
// need not test for existence first.
std::string GetText(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t ? t->Text() : std::string();
}

// Every setter follows this pattern: an unknown target silently drops the setting. The Target
// lives to the end of the if statement, which keeps the window alive through the call.
void SetText(const std::string& window, const std::string& control, const std::string& text) {
  if (auto t = Find(window, control)) t->SetText(text);
}

bool GetChecked(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t && t->Checked();
}

void SetChecked(const std::string& window, const std::string& control, bool checked) {
  if (auto t = Find(window, control)) t->SetChecked(checked);
}

// Gives 0 for an unknown control. For a tab the value is the 1-based page, so 0 there also means
// that no page is selected.
int GetPosition(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t ? t->Position() : 0;
}

void SetPosition(const std::string& window, const std::string& control, int position) {
  if (auto t = Find(window, control)) t->SetPosition(position);
}

std::string GetCaption(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t ? t->Caption() : std::string();
}

void SetCaption(const std::string& window, const std::string& control,
                const std::string& caption) {
  if (auto t = Find(window, control)) t->SetCaption(caption);
}

bool GetEnabled(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t && t->Enabled();
}

void SetEnabled(const std::string& window, const std::string& control, bool enabled) {
  if (auto t = Find(window, control)) t->SetEnabled(enabled);
}

bool GetVisible(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t && t->Visible();
}

void SetVisible(const std::string& window, const std::string& control, bool visible) {
  if (auto t = Find(window, control)) t->SetVisible(visible);
}

std::string GetTooltip(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t ? t->Tooltip() : std::string();
}

void SetTooltip(const std::string& window, const std::string& control,
                const std::string& tooltip) {
  if (auto t = Find(window, control)) t->SetTooltip(tooltip);
}

void SetBold(const std::string& window, const std::string& control, bool bold) {
  if (auto t = Find(window, control)) t->SetBold(bold);
}

void SetFontColor(const std::string& window, const std::string& control, unsigned long color) {
  if (auto t = Find(window, control)) t->SetFontColor(color);
}

void SetFocus(const std::string& window, const std::string& control) {
  if (auto t = Find(window, control)) t->Focus();
}

// Forwarded as it stands. The progress bar sends the pair as its 32-bit range, and the tab has no
// range of its own.
void SetRange(const std::string& window, const std::string& control, int minimum, int maximum) {
  if (auto t = Find(window, control)) t->SetRange(minimum, maximum);
}

void SetPicture(const std::string& window, const std::string& control,
                const std::string& resource) {
  if (auto t = Find(window, control)) t->SetPicture(resource);
}

void AddItem(const std::string& window, const std::string& control, const std::string& text) {
  if (auto t = Find(window, control)) t->AddItem(text);
}

void DeleteAllItems(const std::string& window, const std::string& control) {
  if (auto t = Find(window, control)) t->DeleteAllItems();
}

int ItemCount(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t ? t->ItemCount() : 0;
}

// How an index is read is left to the control. The tab counts items from 1 and returns empty text
// outside 1 .. ItemCount.
std::string GetItem(const std::string& window, const std::string& control, int item) {
  auto t = Find(window, control);
  return t ? t->Item(item) : std::string();
}

void AddRow(const std::string& window, const std::string& control,
            const std::vector<std::string>& cells) {
  if (auto t = Find(window, control)) t->AddRow(cells);
}

void DeleteRow(const std::string& window, const std::string& control, int row) {
  if (auto t = Find(window, control)) t->DeleteRow(row);
}

// The meaning of row and column is left to the control. An unknown control reads as empty text.
std::string GetCell(const std::string& window, const std::string& control, int row, int col) {
  auto t = Find(window, control);
  return t ? t->Cell(row, col) : std::string();
}

void SetCell(const std::string& window, const std::string& control, int row, int col,
             const std::string& text) {
  if (auto t = Find(window, control)) t->SetCell(row, col, text);
}

bool GetRowChecked(const std::string& window, const std::string& control, int row) {
  auto t = Find(window, control);
  return t && t->RowChecked(row);
}

void SetRowChecked(const std::string& window, const std::string& control, int row,
                   bool checked) {
  if (auto t = Find(window, control)) t->SetRowChecked(row, checked);
}

void SetRowColor(const std::string& window, const std::string& control, int row,
                 unsigned long textColor, unsigned long backColor) {
  if (auto t = Find(window, control)) t->SetRowColor(row, textColor, backColor);
}

// An unknown control gives an empty list, the same as a control with nothing selected.
std::vector<int> GetSelectedRows(const std::string& window, const std::string& control) {
  auto t = Find(window, control);
  return t ? t->SelectedRows() : std::vector<int>();
}

}  // namespace kit
