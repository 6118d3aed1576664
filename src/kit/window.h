// Named windows and controls over raw Win32. A window definition is a list: one ControlDef
// per control, in creation (Tab) order, with its place, size, first state and actions. Windows and controls are found by (window name, control name) without regard to
// case. Names are Windows-1250 text, as every other text of the program.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kit {

using Action = std::function<void()>;

enum class ControlKind {
  Label,        // static text; clickable (onClick) or hyperlink (opens `address`)
  Button,       // push button: caption, bold, picture (bitmap) or owner-drawn icon + caption
  CheckBox,
  TextBox,      // single line; password, maxLength, optional button at its right end
  ComboBox,     // drop-down list
  Grid,         // list view in report mode; optional check box per row
  Frame,        // group box
  Image,        // bitmap resource
  ProgressBar,
  Tab,          // tab control; other controls name it in `tab` and a page in `page`
  EditBox,      // multi-line edit box
  Line,         // drawn line (etched horizontal)
};

struct FontDef {
  std::string name;  // "" = the kit's default font (the UI font, at least 9 points)
  int size = 0;      // points; 0 = default
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

struct ControlDef {
  ControlKind kind = ControlKind::Label;
  std::string name;
  int x = 0, y = 0;
  int width = -1, height = -1;  // -1 = the kit's default for the kind
  std::string caption;          // caption of labels, buttons, check boxes, frames; text of
                                // text boxes and edit boxes
  std::string tooltip;
  FontDef font;
  unsigned long fontColor = 0xFFFFFFFF;  // COLORREF, 0xFFFFFFFF = default
  bool enabled = true;
  bool visible = true;
  bool checked = false;  // check box's first state

  // Label
  bool clickable = false;
  bool hyperlink = false;
  std::string address;  // hyperlink target, opened by the shell
  bool centered = false;

  // TextBox / EditBox
  bool password = false;
  bool readOnly = false;
  bool numeric = false;
  int maxLength = 0;         // 0 = no limit
  std::string buttonBitmap;  // non-empty: a button at the right end showing this bitmap

  // ComboBox
  std::vector<std::string> items;
  int listHeight = 150;

  // Grid
  std::vector<std::string> headers;
  std::vector<int> columnWidths;
  bool rowCheckBoxes = false;
  bool multiSelect = false;
  bool gridLines = true;
  bool headerVisible = true;

  // Button / Image
  std::string bitmap;  // bitmap resource shown by an image or a picture button
  std::string icon;    // icon resource of an owner-drawn button (drawn with the caption)
  bool ownerDrawn = false;
  bool flat = false;

  // ProgressBar
  int rangeMin = 0, rangeMax = 100;
  bool smooth = false;

  // Tab: page captions
  std::vector<std::string> pages;
  // Placement on a page of a tab control of the same window (page counts from 1);
  // the place is then relative to the tab control's top-left corner.
  std::string tab;
  int page = 0;

  Action onChange;     // every change of value, by the user or the program (never an
                       // unchanged value, never during definition)
  Action onClick;
  Action onDblClick;
  Action onLostFocus;
  Action onGotFocus;
  Action onButton;     // the button at the right end of a text box
  Action onEnter;      // Enter pressed (after the kit's own Enter navigation)
};

struct MenuItemDef {
  std::string caption;  // "" = separator
  Action action;
  std::string name;
};

struct HotKeyDef {
  unsigned modifiers = 0;  // MOD_ALT, MOD_CONTROL, MOD_SHIFT
  unsigned virtualKey = 0;
  Action action;
};

struct TimerDef {
  std::string name;
  unsigned interval = 1000;  // ms
  bool enabled = true;
  Action action;
};

enum class WindowKind {
  Main,   // releasing it releases every window and ends the event loop
  Modal,  // Activate runs its own loop until it is released; other windows are disabled
  Child,  // an ordinary top-level window of the program
};

struct WindowDef {
  std::string name;
  std::string title;
  WindowKind kind = WindowKind::Child;
  int x = 0, y = 0, width = 400, height = 300;  // outer size
  bool sysMenu = true, minimizeBox = true, maximizeBox = false, sizable = false;
  bool topmost = false;
  bool noCaption = false;
  bool neverShown = false;  // defined but never shown (HIDE mode of the main window)
  std::string owner;        // name of the owner window ("" none): stays above it
  std::string icon;         // icon resource
  unsigned long backColor = 0xFFFFFFFF;

  // Tray icon: shown with the window at activation when trayIcon is not empty.
  std::string trayIcon;
  std::string trayTooltip;
  Action onTrayClick;
  std::vector<MenuItemDef> trayMenu;  // opened by a right click on the tray icon

  Action onInit;      // at activation, after the window is shown
  Action onRelease;   // when the window is released
  Action onMinimize;
  Action onClose;     // close box; when unset, the close box releases the window
  Action onEndSession;  // the session ends (log-off, shut-down): the last chance to save
  std::function<void(const std::vector<std::string>&)> onDropFiles;

  std::vector<HotKeyDef> hotKeys;  // active only while this window is the active window
  std::vector<TimerDef> timers;
  std::vector<ControlDef> controls;
};

// One control of a definition: kind, name, caption and place; -1 leaves the kit's default
// size for its kind. The other fields are set on the result.
ControlDef MakeControl(ControlKind kind, const std::string& name, const std::string& caption,
                       int x, int y, int width = -1, int height = -1);
// A modal window of a fixed outer size, with neither minimize nor maximize box, as the
// program's dialogs are. The other fields are set on the result.
WindowDef MakeDialog(const std::string& name, const std::string& title, int width, int height);

// ---- windows ----
// Builds the window and its controls (not shown yet). No change action runs here.
// False when a window of that name exists already or the window cannot be created.
bool DefineWindow(const WindowDef& def);
// Shows the window (unless neverShown) with its tray icon, runs onInit, then: a Main
// window runs the program's event loop until it is released; a Modal window runs its own
// loop until it is released; a Child window returns at once.
void Activate(const std::string& window);
// A close request taken up when events next run; releasing the Main window releases
// every window (running their onRelease), removes the tray icon and ends the event loop.
void Release(const std::string& window);
bool IsDefined(const std::string& window);
void Show(const std::string& window);
void Hide(const std::string& window);
void Restore(const std::string& window);
void BringToFront(const std::string& window);
void Minimize(const std::string& window);
void Center(const std::string& window);
bool IsVisible(const std::string& window);
void* Handle(const std::string& window);
void SetTitle(const std::string& window, const std::string& title);
std::string GetTitle(const std::string& window);

// Screen position of a window's top-left corner.
struct Point {
  int x = 0, y = 0;
};
Point WindowPos(const std::string& window);
void MoveTo(const std::string& window, int x, int y);

// Tray icon and tooltip of a window.
void SetTrayIcon(const std::string& window, const std::string& iconResource);
std::string GetTrayIcon(const std::string& window);
void SetTrayTooltip(const std::string& window, const std::string& tooltip);
std::string GetTrayTooltip(const std::string& window);
// True while the window's icon is in the tray (the shell took it).
bool HasTrayIcon(const std::string& window);

// Timers of a window.
void SetTimerEnabled(const std::string& window, const std::string& timer, bool enabled);
bool GetTimerEnabled(const std::string& window, const std::string& timer);
void SetTimerInterval(const std::string& window, const std::string& timer, unsigned ms);

// ---- controls ----
void* Handle(const std::string& window, const std::string& control);
bool IsDefined(const std::string& window, const std::string& control);

// Value of text boxes and edit boxes (a combo box gives its selected item's text).
std::string GetText(const std::string& window, const std::string& control);
void SetText(const std::string& window, const std::string& control, const std::string& text);
// Value of check boxes.
bool GetChecked(const std::string& window, const std::string& control);
void SetChecked(const std::string& window, const std::string& control, bool checked);
// Numeric value: selected position of a combo box (1-based, 0 none), selected row of a grid
// (1-based, 0 none; the first selected one of a multi-select grid), page of a tab control
// (1-based), value of a progress bar.
int GetPosition(const std::string& window, const std::string& control);
void SetPosition(const std::string& window, const std::string& control, int position);

std::string GetCaption(const std::string& window, const std::string& control);
void SetCaption(const std::string& window, const std::string& control, const std::string& caption);
bool GetEnabled(const std::string& window, const std::string& control);
void SetEnabled(const std::string& window, const std::string& control, bool enabled);
bool GetVisible(const std::string& window, const std::string& control);
void SetVisible(const std::string& window, const std::string& control, bool visible);
std::string GetTooltip(const std::string& window, const std::string& control);
void SetTooltip(const std::string& window, const std::string& control, const std::string& tooltip);
void SetBold(const std::string& window, const std::string& control, bool bold);
void SetFontColor(const std::string& window, const std::string& control, unsigned long color);
void SetFocus(const std::string& window, const std::string& control);
void SetRange(const std::string& window, const std::string& control, int minimum, int maximum);
void SetPicture(const std::string& window, const std::string& control, const std::string& resource);

// Items of combo boxes (1-based).
void AddItem(const std::string& window, const std::string& control, const std::string& text);
void DeleteAllItems(const std::string& window, const std::string& control);
int ItemCount(const std::string& window, const std::string& control);
std::string GetItem(const std::string& window, const std::string& control, int item);

// Rows of grids (1-based rows and columns); also DeleteAllItems and ItemCount.
void AddRow(const std::string& window, const std::string& control,
            const std::vector<std::string>& cells);
void DeleteRow(const std::string& window, const std::string& control, int row);
std::string GetCell(const std::string& window, const std::string& control, int row, int col);
void SetCell(const std::string& window, const std::string& control, int row, int col,
             const std::string& text);
bool GetRowChecked(const std::string& window, const std::string& control, int row);
void SetRowChecked(const std::string& window, const std::string& control, int row, bool checked);
void SetRowColor(const std::string& window, const std::string& control, int row,
                 unsigned long textColor, unsigned long backColor);
std::vector<int> GetSelectedRows(const std::string& window, const std::string& control);

// ---- the event loop ----
// Runs the program's event loop until the main window is released; returns the exit code.
// Once the main window has ended the loop (Activate of a Main window runs it), it returns
// that exit code at once.
int RunEventLoop();

// ---- the window layer's small operations ----
// Registers a window as a target for files dragged from the shell (true) or withdraws it.
void DRAGACCEPTFILES(void* hWnd, bool lAccept);
// Releases the shell's drop handle.
void DRAGFINISH(void* hDrop);
// Places a window in the middle of the desktop work area, at the top of the Z order and
// without activating it; lParent is accepted and ignored.
void C_CENTER(void* hWnd, bool lParent);
// The place C_CENTER gives a window of w x h on a work area of W x H: ((W - w) / 2,
// (H - h) / 2 + 1), truncating toward zero; the work area's own left and top are not added.
Point CenteredPlace(int w, int h, int W, int H);

}  // namespace kit
