// Inside the window kit: a defined window, the base of every control kind, and the few
// helpers they share. Nothing outside src/kit includes this.
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gdi.h"
#include "window.h"

namespace kit {

class Control;

// Private messages of kit windows (WM_APP range: WM_USER is taken by dialog messages that
// IsDialogMessage sends to the window).
constexpr UINT kReleaseMessage = WM_APP + 1;  // the close request of Release
constexpr UINT kTrayMessage = WM_APP + 2;     // the tray icon's mouse messages

struct Window : std::enable_shared_from_this<Window> {
  WindowDef def;
  HWND hwnd = nullptr;
  HWND tooltip = nullptr;
  bool defining = false;
  bool activated = false;
  bool releaseRequested = false;
  bool released = false;
  std::vector<std::unique_ptr<Control>> controls;  // in definition order
  std::map<std::string, Control*> byName;          // upper-cased names
  Brush background;
  Icon bigIcon, smallIcon;

  struct Timer {
    TimerDef def;
    UINT_PTR id = 0;
    bool enabled = false;
    bool running = false;  // a tick's action is still running: later ticks wait
  };
  std::vector<Timer> timers;
  bool hotKeysRegistered = false;

  std::string trayIcon, trayTooltip;
  Icon trayHandle;
  bool trayShown = false;

  Control* Find(const std::string& name) const;
  HBRUSH BackBrush() const;
  static Window* FromHwnd(HWND hwnd);
};

// Registry of defined windows, by upper-cased name. FindWindowNamed reports a missing
// name to the missing-name hook; DefinedWindow only asks.
std::shared_ptr<Window> FindWindowNamed(const std::string& name);
std::shared_ptr<Window> DefinedWindow(const std::string& name);
std::vector<std::shared_ptr<Window>> AllWindows();
void ForgetWindow(const Window& w);

// The program's main loop: ended once the main window is released, with its exit code.
extern bool gMainEnded;
extern int gExitCode;
// Runs messages until the modal window is released; a quit request is put back.
void ModalLoop(const std::shared_ptr<Window>& w);

// Runs an action; no exception ever leaves it (actions run inside Win32 callbacks). One
// that ends with an exception goes to the error hook with `where` it ran.
void RunAction(const Action& action, const std::string& where = "action");

// The hooks of hooks.h, called by the kit's own code.
void ReportActionError(const std::string& where, const std::string& what);
void ReportMissingName(const std::string& window, const std::string& name);

// Dispatches one message; Tab, Enter and arrow keys in kit windows and dialog boxes are
// handled as dialogs handle them. Every loop of the kit and DoEvents use it.
void DispatchKit(MSG& msg);

// The page keys of a window's tab control: Ctrl+Tab and Ctrl+Shift+Tab step through the
// pages, Alt with a caption's underlined character picks that page. True when taken.
bool PageKey(Window& w, const MSG& msg);

// Tray icon of a window.
void TrayAdd(Window& w);
void TrayUpdate(Window& w);
void TrayRemove(Window& w);
void TrayMenu(Window& w);

// Base of every control kind: one Win32 control, its definition, its actions.
class Control {
 public:
  Control(Window& owner, const ControlDef& def);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Creates the Win32 control at (x, y) of the window's client area.
  virtual bool Create(int x, int y) = 0;

  // Notifications the window hands back to the control.
  virtual void OnCommand(int code) {}
  virtual LRESULT OnNotify(NMHDR* header) { return 0; }
  virtual HBRUSH OnColor(HDC dc);
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& item) { return false; }

  // Values; every kind answers what it holds and ignores the rest.
  virtual std::string Text() const { return Caption(); }
  virtual void SetText(const std::string& text) { SetCaption(text); }
  virtual bool Checked() const { return false; }
  virtual void SetChecked(bool checked) {}
  virtual int Position() const { return 0; }
  virtual void SetPosition(int position) {}
  virtual std::string Caption() const;
  virtual void SetCaption(const std::string& caption);
  virtual void SetRange(int minimum, int maximum) {}
  virtual void SetPicture(const std::string& resource) {}
  virtual void AddItem(const std::string& text) {}
  virtual void DeleteAllItems() {}
  virtual int ItemCount() const { return 0; }
  virtual std::string Item(int item) const { return {}; }
  virtual void AddRow(const std::vector<std::string>& cells) {}
  virtual void DeleteRow(int row) {}
  virtual std::string Cell(int row, int col) const { return {}; }
  virtual void SetCell(int row, int col, const std::string& text) {}
  virtual bool RowChecked(int row) const { return false; }
  virtual void SetRowChecked(int row, bool checked) {}
  virtual void SetRowColor(int row, COLORREF text, COLORREF back) {}
  virtual std::vector<int> SelectedRows() const { return {}; }

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const std::string& Tooltip() const { return tooltip_; }
  void SetTooltip(const std::string& tooltip);
  void SetBold(bool bold);
  void SetFontColor(COLORREF color);
  void Focus();

  // Placement on a page of a tab control: shown only while that page is selected.
  void PlaceOnPage(Control* tab, int page);
  // Shows or hides the control as its own wish and its page say.
  virtual void ApplyVisibility();
  bool Shown() const;
  Control* TabOwner() const { return tab_; }
  // A tab control's page background for a control drawn on it (null for other kinds).
  virtual HBRUSH PageBrush(HWND control, HDC dc) { return nullptr; }

  HWND hwnd() const { return hwnd_; }
  const ControlDef& def() const { return def_; }
  Window& owner() const { return owner_; }
  static Control* FromHwnd(HWND hwnd);

 protected:
  // Creates the Win32 window of the control, with the kit's font, tooltip and subclass.
  bool Build(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, int x,
             int y, int width, int height);
  // What the control's background is painted with: its page's, else its window's.
  HBRUSH Background(HDC dc);
  // Runs an action unless the window is being defined or is released.
  void Fire(const Action& action) const;
  void Changed() const { Fire(def_.onChange); }
  HFONT Font() const { return font_; }
  COLORREF FontColor() const { return color_; }
  int Width(int fallback) const { return def_.width >= 0 ? def_.width : fallback; }
  int Height(int fallback) const { return def_.height >= 0 ? def_.height : fallback; }

  // Enter moves the focus on from text boxes, combo boxes and check boxes.
  virtual bool EnterMovesFocus() const { return false; }
  virtual void BeforeEnterMove() {}
  // The control's own messages, before the Win32 control sees them; true = handled.
  virtual bool Intercept(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) { return false; }

  Window& owner_;
  ControlDef def_;
  HWND hwnd_ = nullptr;
  int suppress_ = 0;  // > 0 while the program itself changes the value

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                       UINT_PTR id, DWORD_PTR data);
  void MoveFocusOn();

  HFONT font_ = nullptr;
  COLORREF color_ = CLR_INVALID;
  bool visible_ = true;
  std::string tooltip_;
  std::wstring tooltipWide_;
  Control* tab_ = nullptr;
  int page_ = 0;
};

// One factory per control kind.
std::unique_ptr<Control> MakeLabel(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeButton(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeCheckBox(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeTextBox(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeComboBox(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeGrid(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeFrame(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeImage(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeProgressBar(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeTab(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeEditBox(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeLine(Window& w, const ControlDef& def);
std::unique_ptr<Control> MakeControl(Window& w, const ControlDef& def);

// Text of a Win32 window as Windows-1250.
std::string WindowText(HWND hwnd);

}  // namespace kit
