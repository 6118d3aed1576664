// Pictures of a window with every control kind, saved under bin\screenshots for a person to
// look at (drawn with the program's common controls 6, as the program draws them); the
// test of the pages checks only that they were written.
#include <gtest/gtest.h>

#include <windows.h>

#include "fixture.h"
#include "screenshot.h"
#include "testsupport.h"

using kit::ControlKind;
using kittest::Def;

namespace {

// Puts a control on the given page of the "Tab_1" tab control; the pages used here run from 1 to
// 3.
kit::ControlDef OnPage(kit::ControlDef d, int page) {
  d.tab = "Tab_1";
  d.page = page;
  return d;
}

// Page 1 holds the grid, the + button, the clickable label, the text box with a button bitmap and
// a disabled button. Page 2 holds the check box, combo box, frame, labelled password box and
// progress bar. Page 3 holds the edit box, and the remaining controls sit below the tab outside
// any page.
kit::WindowDef Sample() {
  kit::WindowDef w;
  w.name = "Win1";
  w.title = "KDX Backup podataka";
  w.width = 430;
  w.height = 460;
  w.minimizeBox = true;
  auto img = Def(ControlKind::Image, "img1", 0, 0);
  img.bitmap = "logo";
  w.controls.push_back(img);
  auto tab = Def(ControlKind::Tab, "Tab_1", 10, 60);
  tab.width = 410;
  tab.height = 300;
  tab.pages = {"&1: Datoteke", "&2: Opcije", "&3: Mail"};
  tab.font.name = "MS Sans serif";
  tab.font.size = 9;
  w.controls.push_back(tab);

  auto grid = Def(ControlKind::Grid, "grid2", 20, 30);
  grid.width = 350;
  grid.height = 160;
  grid.headers = {"Direktorij za backup"};
  grid.columnWidths = {700};
  grid.gridLines = false;
  w.controls.push_back(OnPage(grid, 1));
  auto plus = Def(ControlKind::Button, "Bt_trazidir1", 380, 90);
  plus.caption = "+";
  plus.width = plus.height = 25;
  w.controls.push_back(OnPage(plus, 1));
  auto gdje = Def(ControlKind::Label, "L_gdje", 20, 212);
  gdje.caption = "Odredište:";
  gdje.width = 90;
  gdje.clickable = true;
  w.controls.push_back(OnPage(gdje, 1));
  auto target = Def(ControlKind::TextBox, "T_gdje", 110, 210);
  target.width = 260;
  target.height = 20;
  target.buttonBitmap = "find";
  target.caption = "D:\\Backup\\GGGG\\MM";
  w.controls.push_back(OnPage(target, 1));
  auto save = Def(ControlKind::Button, "butspremi1", 330, 270);
  save.caption = "Spremi";
  save.width = 60;
  save.height = 20;
  save.enabled = false;
  w.controls.push_back(OnPage(save, 1));

  auto check = Def(ControlKind::CheckBox, "check5", 20, 30);
  check.caption = "Kopiranje umjesto pakiranja";
  check.checked = true;
  w.controls.push_back(OnPage(check, 2));
  auto combo = Def(ControlKind::ComboBox, "Combo1", 20, 70);
  combo.items = {"ništa", "7 dana", "30 dana"};
  w.controls.push_back(OnPage(combo, 2));
  auto frame = Def(ControlKind::Frame, "FRAME1", 20, 110);
  frame.caption = "Parametri za slanje maila";
  frame.width = 370;
  frame.height = 100;
  w.controls.push_back(OnPage(frame, 2));
  auto inFrame = Def(ControlKind::Label, "labm1", 30, 140);
  inFrame.caption = "Mail server: čćžšđ ČĆŽŠĐ";
  w.controls.push_back(OnPage(inFrame, 2));
  auto pass = Def(ControlKind::TextBox, "txtMailPass", 30, 170);
  pass.password = true;
  pass.caption = "tajna";
  w.controls.push_back(OnPage(pass, 2));
  auto progress = Def(ControlKind::ProgressBar, "Progress_1", 20, 230);
  progress.width = 370;
  progress.smooth = true;
  w.controls.push_back(OnPage(progress, 2));

  auto edit = Def(ControlKind::EditBox, "edit1", 20, 30);
  edit.caption = "Prvi red\r\nDrugi red";
  edit.width = 370;
  w.controls.push_back(OnPage(edit, 3));

  auto start = Def(ControlKind::Button, "button1", 260, 370);
  start.caption = "Start";
  start.font.bold = true;
  start.width = 140;
  start.height = 40;
  w.controls.push_back(start);
  auto refresh = Def(ControlKind::Button, "but2", 150, 365);
  refresh.ownerDrawn = true;
  refresh.icon = "tray";
  refresh.caption = "Update";
  refresh.width = 60;
  refresh.height = 60;
  w.controls.push_back(refresh);
  auto line = Def(ControlKind::Line, "line", 10, 362);
  line.width = 130;
  line.height = 1;
  line.fontColor = 0;
  w.controls.push_back(line);
  auto version = Def(ControlKind::Label, "labversion", 10, 400);
  version.caption = "KDX Backup v1.0";
  version.width = 130;
  version.enabled = false;
  w.controls.push_back(version);
  return w;
}

TEST(KitScreenshot, WindowWithItsPagesIsSavedAsPng) {
  ASSERT_TRUE(kit::DefineWindow(Sample()));
  // Declared right after the window is defined, so the window is released even when an expectation
  // below fails.
  kittest::Released done("Win1");
  kit::Center("Win1");
  kit::Show("Win1");
  kit::AddRow("Win1", "grid2", {"C:\\Podaci"});
  kit::AddRow("Win1", "grid2", {"C:\\Dokumenti i postavke\\Račun"});
  kit::SetRowColor("Win1", "grid2", 2, RGB(200, 0, 0), RGB(255, 255, 210));
  kit::SetPosition("Win1", "Combo1", 2);
  kit::SetPosition("Win1", "Progress_1", 60);
  std::string folder = testsupport::ProgramFolder() + "\\screenshots";
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  for (int page = 1; page <= 3; ++page) {
    kit::SetPosition("Win1", "Tab_1", page);
    // RDW_UPDATENOW with RDW_ALLCHILDREN repaints the window and every child before returning.
    // PumpFor then lets posted messages and timers finish before the capture.
    RedrawWindow(kittest::H("Win1"), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kittest::PumpFor(300);
    std::string file = folder + "\\kit_page" + std::to_string(page) + ".png";
    EXPECT_TRUE(kittest::SaveWindowPng(kittest::H("Win1"), file));
    // Only checks that a file of some size was written; the pixels are never compared.
    EXPECT_GT(testsupport::FileSize(file), 1000);
  }
}

}  // namespace

namespace {

// What the screen shows at the middle of a window: its colour, read back from the display.
COLORREF MiddlePixel(HWND hwnd) {
  // Reads the display itself, so anything covering the window's middle is what gets returned.
  RECT r{};
  GetWindowRect(hwnd, &r);
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ReleaseDC(nullptr, screen);
  return c;
}

}  // namespace

// The magnifier button inside a text box stays drawn when the box takes the focus (and
// when its text changes, and after a repaint of the box alone).
TEST(KitScreenshot, TheTextBoxButtonStaysDrawnWhenTheBoxHasTheFocus) {
  kit::WindowDef w;
  w.name = "lupa";
  w.title = "Lupa";
  w.width = 320;
  w.height = 120;
  auto other = Def(ControlKind::TextBox, "prvi", 10, 10);
  other.width = 260;
  auto target = Def(ControlKind::TextBox, "T_gdje", 10, 40);
  target.width = 260;
  target.height = 20;
  target.buttonBitmap = "find";
  target.caption = "D:\\Backup";
  w.controls = {other, target};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("lupa");
  kit::Activate("lupa");
  kit::SetFocus("lupa", "prvi");
  kittest::PumpFor(300);
  HWND box = kittest::H("lupa", "T_gdje");
  // The button is expected as a BUTTON-class child of the text box itself, not of the window.
  HWND button = FindWindowExW(box, nullptr, L"BUTTON", nullptr);
  ASSERT_NE(button, nullptr);
  const COLORREF drawn = MiddlePixel(button);
  const COLORREF boxBack = GetSysColor(COLOR_WINDOW);
  // A middle pixel equal to the box's background colour would mean nothing is drawn there. The
  // colour taken here is the reference for every later check.
  ASSERT_NE(drawn, boxBack) << "the button is not drawn even before the focus";

  std::string folder = testsupport::ProgramFolder() + "\\screenshots";
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  EXPECT_TRUE(kittest::SaveWindowPng(kittest::H("lupa"), folder + "\\textbox_button_before.png"));

  kit::SetFocus("lupa", "T_gdje");
  kittest::PumpFor(300);
  EXPECT_TRUE(kittest::SaveWindowPng(kittest::H("lupa"), folder + "\\textbox_button_focus.png"));
  EXPECT_TRUE(IsWindowVisible(button));
  EXPECT_EQ(MiddlePixel(button), drawn) << "the button vanished when the box took the focus";

  kit::SetText("lupa", "T_gdje", "E:\\Drugi backup\\GGGG");
  // The End key moves the caret to the end of the longer text, so the box scrolls before the
  // repaint.
  SendMessageW(box, WM_KEYDOWN, VK_END, 0);
  // Invalidates only the box, with erasing, to check that the button survives a repaint of its
  // parent alone.
  InvalidateRect(box, nullptr, TRUE);
  kittest::PumpFor(300);
  EXPECT_EQ(MiddlePixel(button), drawn) << "the button vanished when the box repainted";

  // Typed with WM_CHAR, one character at a time, so the box handles each insertion as it would
  // typed input.
  for (wchar_t c : std::wstring(L"\\GGGG\\MM\\DD")) SendMessageW(box, WM_CHAR, c, 0);
  kittest::PumpFor(200);
  EXPECT_EQ(MiddlePixel(button), drawn) << "the button vanished while text was typed";
  // Moving the focus back to the other box checks the last case, the box losing the focus.
  kit::SetFocus("lupa", "prvi");
  kittest::PumpFor(200);
  EXPECT_EQ(MiddlePixel(button), drawn) << "the button vanished when the box lost the focus";
}
