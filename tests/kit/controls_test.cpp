// Controls on real windows of the test display, driven with the messages a user's input
// produces.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "fixture.h"
#include "testsupport.h"

using kit::ControlKind;
using kittest::Def;
using kittest::H;
using kittest::Pump;

namespace {

// Every test window is 500 by 400 at 50,50, and its title equals its name, so each test looks a
// window up by the string it defined it with.
kit::WindowDef Window(const std::string& name) {
  kit::WindowDef w;
  w.name = name;
  w.title = name;
  w.x = 50;
  w.y = 50;
  w.width = 500;
  w.height = 400;
  return w;
}

TEST(KitNames, WindowsAndControlsAreFoundWithoutRegardToCase) {
  auto w = Window("Prozor Čšž");
  w.controls.push_back(Def(ControlKind::TextBox, "T_gdje"));
  w.controls.push_back(Def(ControlKind::Label, "labČĆŽŠĐ", 10, 40));
  ASSERT_TRUE(kit::DefineWindow(w));
  // From here the window is defined under this name, so repeating the same definition must be
  // refused.
  kittest::Released done("Prozor Čšž");

  EXPECT_FALSE(kit::DefineWindow(w)) << "a second window of the same name";
  EXPECT_TRUE(kit::IsDefined("PROZOR ČŠŽ"));
  // Case is ignored for Croatian capitals as well as ASCII: ČŠŽ and čšž name the same window and
  // the same controls.
  EXPECT_EQ(kit::Handle("prozor čšž"), kit::Handle("Prozor Čšž"));
  ASSERT_NE(H("prozor čšž", "t_GDJE"), nullptr);
  EXPECT_EQ(H("PROZOR ČŠŽ", "T_GDJE"), H("Prozor Čšž", "T_gdje"));
  EXPECT_NE(H("prozor čšž", "LABčćžšđ"), nullptr);
  EXPECT_EQ(H("prozor čšž", "LABčćžšđ"), H("Prozor Čšž", "labČĆŽŠĐ"));
  EXPECT_TRUE(kit::IsDefined("Prozor Čšž", "labčćžšđ"));
}

TEST(KitNames, UnknownNamesReadEmptyAndTakeNothing) {
  auto w = Window("znani");
  w.controls.push_back(Def(ControlKind::TextBox, "t1"));
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("znani");
  // While this object lives, each failed lookup is counted instead of failing the test, so the
  // loop below can probe unknown names on purpose.
  testsupport::AllowMissingNames missing;
  // The first window is unknown. The second is known but has no control "nema", so both paths of a
  // missing name are covered.
  for (const std::string window : {"nepoznat", "znani"}) {
    SCOPED_TRACE(window);
    EXPECT_EQ(kit::Handle(window, "nema"), nullptr);
    EXPECT_EQ(kit::GetText(window, "nema"), "");
    EXPECT_FALSE(kit::GetChecked(window, "nema"));
    EXPECT_EQ(kit::GetPosition(window, "nema"), 0);
    EXPECT_EQ(kit::ItemCount(window, "nema"), 0);
    EXPECT_EQ(kit::GetCell(window, "nema", 1, 1), "");
    EXPECT_TRUE(kit::GetSelectedRows(window, "nema").empty());
    kit::SetText(window, "nema", "x");
    kit::SetChecked(window, "nema", true);
    kit::SetPosition(window, "nema", 3);
    kit::SetEnabled(window, "nema", false);
    kit::AddRow(window, "nema", {"a"});
    kit::SetFocus(window, "nema");
  }
  EXPECT_EQ(kit::Handle("nepoznat"), nullptr);
  EXPECT_EQ(kit::GetTitle("nepoznat"), "");
  kit::SetTrayIcon("nepoznat", "TRAY");
  // The timer case uses a known window, so only the timer name is missing. The enable call is
  // dropped, and the state reads false.
  kit::SetTimerEnabled("znani", "nema", true);
  EXPECT_FALSE(kit::GetTimerEnabled("znani", "nema"));
  kit::Release("nepoznat");
  kit::Activate("nepoznat");
  // Each of the 33 lookups above reached the missing-name hook once; asking is no lookup.
  EXPECT_EQ(missing.seen(), 33);
  EXPECT_FALSE(kit::IsDefined("nepoznat"));
  EXPECT_FALSE(kit::IsDefined("nepoznat", "nema"));
  EXPECT_FALSE(kit::IsDefined("znani", "nema"));
  EXPECT_EQ(missing.seen(), 33);
}

// The change action of every kind with a value: never during the definition, once per
// program change, never for the value already held, and on the user's change.
TEST(KitChangeRule, ProgramAndUserChangesRunTheActionUnchangedValuesDoNot) {
  int check = 0, text = 0, combo = 0, edit = 0, tab = 0;
  bool stateInAction = false;
  auto w = Window("promjene");
  auto c = Def(ControlKind::CheckBox, "check1", 10, 10);
  c.caption = "Kvačica";
  c.checked = true;
  // The action reads the check box back, so the test can see whether the new state was already in
  // place when the action ran.
  c.onChange = [&] {
    ++check;
    stateInAction = kit::GetChecked("promjene", "check1");
  };
  w.controls.push_back(c);
  auto t = Def(ControlKind::TextBox, "text1", 10, 50);
  t.caption = "početni";
  t.onChange = [&] { ++text; };
  w.controls.push_back(t);
  auto cb = Def(ControlKind::ComboBox, "combo1", 10, 90);
  cb.items = {"jedan", "dva", "tri"};
  cb.onChange = [&] { ++combo; };
  w.controls.push_back(cb);
  auto e = Def(ControlKind::EditBox, "edit1", 200, 10);
  e.caption = "prvi red";
  e.onChange = [&] { ++edit; };
  w.controls.push_back(e);
  auto tb = Def(ControlKind::Tab, "tab1", 10, 200);
  tb.width = 300;
  tb.height = 120;
  tb.pages = {"Prva", "Druga"};
  tb.onChange = [&] { ++tab; };
  w.controls.push_back(tb);
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("promjene");
  kit::Activate("promjene");
  Pump();
  EXPECT_EQ(check + text + combo + edit + tab, 0) << "nothing runs during the definition";
  EXPECT_TRUE(kit::GetChecked("promjene", "check1"));
  EXPECT_EQ(kit::GetText("promjene", "text1"), "početni");

  // The program sets a value it already holds: nothing runs.
  kit::SetChecked("promjene", "check1", true);
  kit::SetText("promjene", "text1", "početni");
  // Position 0 means no item is chosen, and tab1 shows page 1 at first. Both calls therefore set a
  // value that is already held.
  kit::SetPosition("promjene", "combo1", 0);
  kit::SetText("promjene", "edit1", "prvi red");
  kit::SetPosition("promjene", "tab1", 1);
  EXPECT_EQ(check + text + combo + edit + tab, 0);

  // The program changes each value: each action runs once, after the change.
  kit::SetChecked("promjene", "check1", false);
  EXPECT_EQ(check, 1);
  EXPECT_FALSE(stateInAction);
  kit::SetText("promjene", "text1", "novi");
  EXPECT_EQ(text, 1);
  kit::SetPosition("promjene", "combo1", 2);
  EXPECT_EQ(combo, 1);
  // Positions count from 1, so position 2 is "dva", not "tri".
  EXPECT_EQ(kit::GetText("promjene", "combo1"), "dva");
  kit::SetText("promjene", "edit1", "drugi\r\nred");
  EXPECT_EQ(edit, 1);
  kit::SetPosition("promjene", "tab1", 2);
  EXPECT_EQ(tab, 1);
  Pump();
  EXPECT_EQ(check + text + combo + edit + tab, 5) << "no second run from the control's echo";

  // The user changes each value.
  SendMessageW(H("promjene", "check1"), BM_CLICK, 0, 0);
  EXPECT_EQ(check, 2);
  EXPECT_TRUE(stateInAction) << "the new state is in place when the action runs";
  // Setting the text directly on the control bypasses kit. The action still runs, through the
  // control's own change notification.
  SetWindowTextW(H("promjene", "text1"), L"tipkano");
  EXPECT_EQ(text, 2);
  // The caret goes after the seventh character, the end of "tipkano", so the replacement appends
  // and gives "tipkanoš".
  SendMessageW(H("promjene", "text1"), EM_SETSEL, 7, 7);
  SendMessageW(H("promjene", "text1"), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"š"));
  EXPECT_EQ(text, 3);
  EXPECT_EQ(kit::GetText("promjene", "text1"), "tipkanoš");
  // The down arrow moves the choice from "dva" at 2 to "tri" at 3, and the action runs as it does
  // for a user's pick.
  SendMessageW(H("promjene", "combo1"), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(combo, 2);
  EXPECT_EQ(kit::GetPosition("promjene", "combo1"), 3);
  SendMessageW(H("promjene", "edit1"), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"x"));
  EXPECT_EQ(edit, 2);
  RECT first{};
  HWND tabs = H("promjene", "tab1");
  // Reads the rectangle of the first tab in client coordinates. A press and release at its centre
  // is a user's click on page 1, away from page 2, where the program left the control.
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM((first.left + first.right) / 2, (first.top + first.bottom) / 2));
  SendMessageW(tabs, WM_LBUTTONUP, 0,
               MAKELPARAM((first.left + first.right) / 2, (first.top + first.bottom) / 2));
  EXPECT_EQ(kit::GetPosition("promjene", "tab1"), 1);
  EXPECT_EQ(tab, 2);
}

TEST(KitTextBox, LostFocusMaskAndLimit) {
  int lost1 = 0, got2 = 0;
  auto w = Window("fokus");
  auto a = Def(ControlKind::TextBox, "a", 10, 10);
  a.onLostFocus = [&] { ++lost1; };
  a.maxLength = 5;
  auto b = Def(ControlKind::TextBox, "b", 10, 50);
  b.password = true;
  b.onGotFocus = [&] { ++got2; };
  w.controls = {a, b};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("fokus");
  kit::Activate("fokus");
  // Nothing tracked held the focus before, so moving the focus to `a` runs no lost-focus action.
  // Moving on to `b` then runs one lost-focus action on `a` and one got-focus action on `b`.
  kit::SetFocus("fokus", "a");
  Pump();
  EXPECT_EQ(lost1, 0);
  kit::SetFocus("fokus", "b");
  Pump();
  EXPECT_EQ(lost1, 1);
  EXPECT_EQ(got2, 1);
  EXPECT_EQ(GetFocus(), H("fokus", "b"));
  // A password box has a mask character set, so EM_GETPASSWORDCHAR returns nonzero.
  EXPECT_NE(SendMessageW(H("fokus", "b"), EM_GETPASSWORDCHAR, 0, 0), 0);
  // With maxLength 5, only "12345" of the pasted "1234567" is kept.
  SendMessageW(H("fokus", "a"), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"1234567"));
  EXPECT_EQ(kit::GetText("fokus", "a"), "12345");
}

// Text boxes hold Windows-1250 text: letters it has not are refused however they come in
// (typed, pasted, sent), the text stays as it was and no change action runs.
TEST(KitTextBox, LettersOutsideWindows1250AreRefused) {
  int changes = 0;
  auto w = Window("pisanje");
  auto t = Def(ControlKind::TextBox, "T_gdje", 10, 10);
  t.width = 300;
  t.onChange = [&] { ++changes; };
  auto p = Def(ControlKind::TextBox, "lozinka", 10, 50);
  p.password = true;
  auto e = Def(ControlKind::EditBox, "opis", 10, 90);
  w.controls = {t, p, e};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("pisanje");
  kit::Activate("pisanje");
  // Each refusal is reported in a box. The recorder answers each box and keeps it for the checks
  // below.
  testsupport::BoxRecorder boxes;
  kit::SetText("pisanje", "T_gdje", "C:\\");
  // Reset after the program's own SetText, so only the input that follows is counted.
  changes = 0;

  HWND box = H("pisanje", "T_gdje");
  // The caret goes after "C:\", so every insertion below would append.
  SendMessageW(box, EM_SETSEL, 3, 3);
  // U+0414 has no Windows-1250 form, so the typed character is refused and the text stays "C:\".
  SendMessageW(box, WM_CHAR, L'\u0414', 0);
  EXPECT_EQ(kit::GetText("pisanje", "T_gdje"), "C:\\");
  // A pasted run containing such letters is refused whole. The second box must name U+043E, one of
  // the pasted letters.
  SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\u0414\u043E\u043A"));
  EXPECT_EQ(kit::GetText("pisanje", "T_gdje"), "C:\\");
  SendMessageW(box, WM_CHAR, L'\u010D', 0);  // č is a letter of the page
  EXPECT_EQ(kit::GetText("pisanje", "T_gdje"), "C:\\č");
  // Only the accepted č ran the action. The two refusals ran none.
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].kind, "STOP");
  EXPECT_NE(boxes.boxes()[1].text.find("U+043E"), std::string::npos);

  // The password box refuses the whole insertion, the valid "qx" included. Its box must not echo
  // the typed characters.
  SendMessageW(H("pisanje", "lozinka"), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"qx\u0416"));
  EXPECT_EQ(kit::GetText("pisanje", "lozinka"), "");
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_EQ(boxes.boxes()[2].text.find("qx"), std::string::npos) << "a password is not shown";
  kit::SetText("pisanje", "opis", "Tekst programa\r\n");
  // "Tekst programa\r\n" is 16 characters long, so the caret sits at the end of the text.
  SendMessageW(H("pisanje", "opis"), EM_SETSEL, 16, 16);
  SendMessageW(H("pisanje", "opis"), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"red \u0416"));
  EXPECT_EQ(kit::GetText("pisanje", "opis"), "Tekst programa\r\n");
  EXPECT_EQ(boxes.boxes().size(), 4u);
}

// Enter in a text box, combo box or check box moves on like Tab; on a check box it runs
// the change action first and leaves the state alone.
class KitEnter : public ::testing::Test {
 protected:
  // The controls are listed in tab order t1, c1, k1, l1, t2. The label is skipped, so focus moving
  // on from k1 lands on t2.
  void SetUp() override {
    auto w = Window("enter");
    auto t = Def(ControlKind::TextBox, "t1", 10, 10);
    t.onEnter = [this] { ++entered; };
    auto c = Def(ControlKind::ComboBox, "c1", 10, 50);
    c.items = {"a", "b"};
    auto k = Def(ControlKind::CheckBox, "k1", 10, 90);
    k.caption = "Kvačica";
    k.onChange = [this] {
      ++changes;
      stateInAction = kit::GetChecked("enter", "k1");
    };
    auto l = Def(ControlKind::Label, "l1", 10, 130);  // no tab stop: skipped
    l.caption = "oznaka";
    auto t2 = Def(ControlKind::TextBox, "t2", 10, 160);
    w.controls = {t, c, k, l, t2};
    ASSERT_TRUE(kit::DefineWindow(w));
    kit::Activate("enter");
    Pump();
  }
  // Releasing the window lets the next test's SetUp define "enter" again, since DefineWindow
  // refuses a name that is already defined.
  void TearDown() override {
    kit::Release("enter");
    Pump();
  }
  int entered = 0, changes = 0;
  bool stateInAction = false;
};

TEST_F(KitEnter, MovesTheFocusInOrder) {
  kit::SetFocus("enter", "t1");
  SendMessageW(H("enter", "t1"), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(GetFocus(), H("enter", "c1"));
  EXPECT_EQ(entered, 1);
  SendMessageW(H("enter", "c1"), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(GetFocus(), H("enter", "k1"));
  SendMessageW(H("enter", "k1"), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(GetFocus(), H("enter", "t2"));
  EXPECT_EQ(changes, 1) << "Enter on a check box runs its change action";
  EXPECT_FALSE(stateInAction);
  EXPECT_FALSE(kit::GetChecked("enter", "k1")) << "and leaves its state";
}

// Posted messages wait in the queue until kit::DoEvents drains it, as real keys do. The WM_CHAR
// that follows a real Enter must neither type into t1 nor move the focus a second time.
TEST_F(KitEnter, QueuedKeysTakeTheSameWayThroughDoEvents) {
  kit::SetFocus("enter", "t1");
  PostMessageW(H("enter", "t1"), WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(H("enter", "t1"), WM_CHAR, L'\r', 0);
  kit::DoEvents();
  EXPECT_EQ(GetFocus(), H("enter", "c1")) << "one Enter moves one control on";
  EXPECT_EQ(kit::GetText("enter", "t1"), "");
  PostMessageW(H("enter", "c1"), WM_KEYDOWN, VK_TAB, 0);
  kit::DoEvents();
  EXPECT_EQ(GetFocus(), H("enter", "k1")) << "Tab moves as in a dialog";
  PostMessageW(H("enter", "k1"), WM_KEYDOWN, VK_RETURN, 0);
  kit::DoEvents();
  EXPECT_EQ(GetFocus(), H("enter", "t2"));
  EXPECT_EQ(changes, 1);
}

// Keys as the window's thread sees them: Ctrl, Shift and Alt held or not.
void HoldKeys(bool ctrl, bool shift, bool alt) {
  // Reads the current table first, so only the three modifier entries change. The high bit 0x80
  // marks a key as down.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_MENU] = alt ? 0x80 : 0;
  SetKeyboardState(keys);
}

// The page keys Windows users expect: Ctrl+Tab and Ctrl+Shift+Tab step round the pages,
// Alt with a caption's underlined digit picks that page; only in the active window.
TEST(KitTab, CtrlTabAndAltWithTheUnderlinedDigitChangeThePage) {
  int changes = 0;
  auto w = Window("tipke");
  auto tab = Def(ControlKind::Tab, "Tab_1", 20, 30);
  tab.width = 400;
  tab.height = 200;
  tab.pages = {"&1: Prva", "&2: Druga", "&3: Treća"};
  tab.onChange = [&] { ++changes; };
  auto box = Def(ControlKind::TextBox, "polje", 25, 60);
  box.tab = "Tab_1";
  box.page = 1;
  w.controls = {tab, box};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("tipke");
  kit::Activate("tipke");
  Pump();
  kit::SetFocus("tipke", "polje");

  // Each case holds its modifiers, posts one key to the focused control and gives the page
  // expected afterwards. Pages count from 1 and wrap: Ctrl+Tab from 3 gives 1, and Ctrl+Shift+Tab
  // from 1 gives 3.
  struct Case {
    const char* keys;
    bool ctrl, shift, alt;
    UINT message;
    WPARAM key;
    int page;
  } cases[] = {
      {"Ctrl+Tab", true, false, false, WM_KEYDOWN, VK_TAB, 2},
      {"Ctrl+Tab", true, false, false, WM_KEYDOWN, VK_TAB, 3},
      {"Ctrl+Tab round", true, false, false, WM_KEYDOWN, VK_TAB, 1},
      {"Ctrl+Shift+Tab round", true, true, false, WM_KEYDOWN, VK_TAB, 3},
      {"Ctrl+Shift+Tab", true, true, false, WM_KEYDOWN, VK_TAB, 2},
      {"Alt+1", false, false, true, WM_SYSKEYDOWN, '1', 1},
      {"Alt+3", false, false, true, WM_SYSKEYDOWN, '3', 3},
      {"Alt+9: no such page", false, false, true, WM_SYSKEYDOWN, '9', 3},
      {"2 without Alt", false, false, false, WM_KEYDOWN, '2', 3},
      {"Alt+2", false, false, true, WM_SYSKEYDOWN, '2', 2},
  };
  // A change is expected only when the page actually moves. Alt+9 and a plain 2 both leave page 3
  // and add none.
  int expectedChanges = 0, page = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HoldKeys(c.ctrl, c.shift, c.alt);
    // When nothing has the focus, the tab control itself receives the key.
    HWND target = GetFocus() ? GetFocus() : H("tipke", "Tab_1");
    // Bit 29 of lParam is the context code that a real WM_SYSKEYDOWN carries while Alt is down.
    PostMessageW(target, c.message, c.key, c.alt ? (1 << 29) : 0);
    kit::DoEvents();
    EXPECT_EQ(kit::GetPosition("tipke", "Tab_1"), c.page);
    if (c.page != page) ++expectedChanges;
    page = c.page;
    EXPECT_EQ(changes, expectedChanges);
    EXPECT_TRUE(GetFocus() && IsWindowVisible(GetFocus())) << "the focus left with its page";
  }

  // Another window active: the keys are not this window's.
  auto other = Window("druga");
  ASSERT_TRUE(kit::DefineWindow(other));
  kittest::Released doneOther("druga");
  kit::Activate("druga");
  Pump();
  HoldKeys(true, false, false);
  // The Ctrl+Tab goes straight to the tab control of the inactive window. It must leave the page
  // at 2, where the last case left it.
  PostMessageW(H("tipke", "Tab_1"), WM_KEYDOWN, VK_TAB, 0);
  kit::DoEvents();
  // Releasing the modifiers keeps the held Ctrl from reaching later tests.
  HoldKeys(false, false, false);
  EXPECT_EQ(kit::GetPosition("tipke", "Tab_1"), 2);
}

TEST(KitTab, PagesShowOnlyTheirOwnControls) {
  auto w = Window("stranice");
  auto tab = Def(ControlKind::Tab, "Tab_1", 20, 30);
  tab.width = 400;
  tab.height = 200;
  tab.pages = {"&1: Prva", "&2: Druga"};
  auto a = Def(ControlKind::Label, "na1", 15, 40);
  // The owning tab is matched without regard to case, so "tab_1" and "TAB_1" both find Tab_1.
  a.tab = "tab_1";
  a.page = 1;
  a.caption = "prva stranica";
  auto b = Def(ControlKind::TextBox, "na2", 25, 60);
  b.tab = "TAB_1";
  b.page = 2;
  auto hidden = Def(ControlKind::Button, "skriveni", 25, 100);
  hidden.tab = "Tab_1";
  hidden.page = 2;
  hidden.visible = false;
  // A control with no tab shows on every page.
  auto below = Def(ControlKind::Button, "ispod", 20, 250);
  w.controls = {tab, a, b, hidden, below};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("stranice");
  kit::Activate("stranice");
  Pump();

  // A page's controls are placed relative to the tab control: na1 at 15,40 on a tab at 20,30 lands
  // at 35,70 in the window's client area.
  RECT ra = kittest::ClientPlace(H("stranice", "na1"));
  EXPECT_EQ(ra.left, 20 + 15);
  EXPECT_EQ(ra.top, 30 + 40);
  RECT rb = kittest::ClientPlace(H("stranice", "na2"));
  EXPECT_EQ(rb.left, 20 + 25);
  EXPECT_EQ(rb.top, 30 + 60);

  struct Expect {
    int page;
    bool na1, na2, skriveni;
  };
  // Returning to page 1 checks that hiding is undone as well as done.
  for (Expect e : {Expect{1, true, false, false}, Expect{2, false, true, false},
                   Expect{1, true, false, false}}) {
    SCOPED_TRACE(e.page);
    kit::SetPosition("stranice", "tab_1", e.page);
    EXPECT_EQ(kit::GetPosition("stranice", "tab_1"), e.page);
    EXPECT_EQ(IsWindowVisible(H("stranice", "na1")) != 0, e.na1);
    EXPECT_EQ(IsWindowVisible(H("stranice", "na2")) != 0, e.na2);
    EXPECT_EQ(IsWindowVisible(H("stranice", "skriveni")) != 0, e.skriveni);
    EXPECT_TRUE(IsWindowVisible(H("stranice", "ispod")));
  }
  // SetVisible records the request, but the control appears only while its page is the one shown.
  kit::SetVisible("stranice", "skriveni", true);
  EXPECT_FALSE(IsWindowVisible(H("stranice", "skriveni"))) << "its page is not shown";
  EXPECT_TRUE(kit::GetVisible("stranice", "skriveni"));
  kit::SetPosition("stranice", "tab_1", 2);
  EXPECT_TRUE(IsWindowVisible(H("stranice", "skriveni")));
  kit::SetPosition("stranice", "tab_1", 3);
  EXPECT_EQ(kit::GetPosition("stranice", "tab_1"), 2) << "no such page";
  // A tab's item count is its number of pages. GetItem returns a caption as defined, with the
  // ampersand kept.
  EXPECT_EQ(kit::ItemCount("stranice", "tab_1"), 2);
  EXPECT_EQ(kit::GetItem("stranice", "tab_1", 2), "&2: Druga");
}

TEST(KitGrid, RowsCellsCheckBoxesAndSelection) {
  int changes = 0, doubleClicks = 0;
  auto w = Window("mreza");
  auto g = Def(ControlKind::Grid, "grid_dani", 10, 10);
  g.width = 300;
  g.height = 200;
  g.headers = {"Vrsta", "Opis"};
  g.columnWidths = {130, 100};
  g.rowCheckBoxes = true;
  g.multiSelect = true;
  g.onChange = [&] { ++changes; };
  g.onDblClick = [&] { ++doubleClicks; };
  auto single = Def(ControlKind::Grid, "grid2", 10, 220);
  single.headers = {"Direktorij za backup"};
  single.columnWidths = {700};
  single.gridLines = false;
  w.controls = {g, single};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("mreza");
  kit::Activate("mreza");

  for (const char* day : {"Ponedjeljak", "Utorak", "Srijeda", "Četvrtak"})
    kit::AddRow("mreza", "grid_dani", {day, std::string("o ") + day});
  // Rows and columns count from 1.
  EXPECT_EQ(kit::ItemCount("mreza", "grid_dani"), 4);
  EXPECT_EQ(kit::GetCell("mreza", "grid_dani", 4, 1), "Četvrtak");
  EXPECT_EQ(kit::GetCell("mreza", "grid_dani", 2, 2), "o Utorak");
  // Row 5 of four, and column 3 of two, read "" instead of failing.
  EXPECT_EQ(kit::GetCell("mreza", "grid_dani", 5, 1), "");
  EXPECT_EQ(kit::GetCell("mreza", "grid_dani", 1, 3), "");
  kit::SetCell("mreza", "grid_dani", 2, 2, "drugi");
  EXPECT_EQ(kit::GetCell("mreza", "grid_dani", 2, 2), "drugi");

  EXPECT_FALSE(kit::GetRowChecked("mreza", "grid_dani", 1));
  kit::SetRowChecked("mreza", "grid_dani", 1, true);
  kit::SetRowChecked("mreza", "grid_dani", 3, true);
  EXPECT_TRUE(kit::GetRowChecked("mreza", "grid_dani", 1));
  EXPECT_FALSE(kit::GetRowChecked("mreza", "grid_dani", 2));
  EXPECT_TRUE(kit::GetRowChecked("mreza", "grid_dani", 3));
  // Row 9 does not exist, and it reads as unchecked.
  EXPECT_FALSE(kit::GetRowChecked("mreza", "grid_dani", 9));
  kit::SetRowColor("mreza", "grid_dani", 2, RGB(255, 0, 0), RGB(255, 255, 200));
  kit::SetRowColor("mreza", "grid_dani", 9, 0, 0);
  Pump();

  // A grid with nothing selected is at position 0. Setting 3 runs the action once, and setting 3
  // again runs none.
  EXPECT_EQ(kit::GetPosition("mreza", "grid_dani"), 0);
  kit::SetPosition("mreza", "grid_dani", 3);
  EXPECT_EQ(kit::GetPosition("mreza", "grid_dani"), 3);
  EXPECT_EQ(changes, 1);
  kit::SetPosition("mreza", "grid_dani", 3);
  EXPECT_EQ(changes, 1);
  // A user's ctrl-click adds a row to the selection of a multi-select grid.
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  // List-view index 0 is row 1 in kit's numbering. Selecting it leaves row 3 selected too, giving
  // rows 1 and 3, and the position then reads 1.
  SendMessageW(H("mreza", "grid_dani"), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(kit::GetSelectedRows("mreza", "grid_dani"), (std::vector<int>{1, 3}));
  EXPECT_EQ(kit::GetPosition("mreza", "grid_dani"), 1);

  // Deleting row 1 shifts the rest up: Utorak becomes row 1, and the checked Srijeda moves from 3
  // to 2.
  kit::DeleteRow("mreza", "grid_dani", 1);
  EXPECT_EQ(kit::ItemCount("mreza", "grid_dani"), 3);
  EXPECT_EQ(kit::GetCell("mreza", "grid_dani", 1, 1), "Utorak");
  EXPECT_TRUE(kit::GetRowChecked("mreza", "grid_dani", 2)) << "Srijeda keeps its check";
  kit::DeleteAllItems("mreza", "grid_dani");
  EXPECT_EQ(kit::ItemCount("mreza", "grid_dani"), 0);
  // An emptied grid returns to position 0.
  EXPECT_EQ(kit::GetPosition("mreza", "grid_dani"), 0);

  // One row at a time in the single-select grid.
  kit::AddRow("mreza", "grid2", {"C:\\Podaci"});
  kit::AddRow("mreza", "grid2", {"D:\\Dokumenti"});
  kit::SetPosition("mreza", "grid2", 1);
  // `item` still carries the selected state. In a single-select grid, selecting index 1 (row 2)
  // leaves row 2 as the only selection.
  SendMessageW(H("mreza", "grid2"), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(kit::GetSelectedRows("mreza", "grid2"), (std::vector<int>{2}));
  EXPECT_EQ(kit::GetItem("mreza", "grid2", 2), "D:\\Dokumenti");

  // Cells are read whole, however long (a buffer of 1023 characters once cut them).
  for (size_t length : {1022u, 1023u, 1024u, 5000u}) {
    // "D:\" plus length-3 letters makes a path exactly `length` characters long. For example, 1024
    // gives "D:\" followed by 1021 letters.
    std::string path = "D:\\" + std::string(length - 3, 'p');
    kit::SetCell("mreza", "grid2", 1, 1, path);
    EXPECT_EQ(kit::GetCell("mreza", "grid2", 1, 1), path) << length;
  }
}

TEST(KitComboBox, PositionsItemsAndText) {
  int changes = 0;
  auto w = Window("kombo");
  auto c = Def(ControlKind::ComboBox, "combo2", 10, 10);
  c.width = 310;
  c.listHeight = 100;
  c.onChange = [&] { ++changes; };
  w.controls = {c};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("kombo");
  EXPECT_EQ(kit::ItemCount("kombo", "combo2"), 0);
  EXPECT_EQ(kit::GetPosition("kombo", "combo2"), 0);
  for (const char* item : {"Snimač A", "Snimač B", "ISO datoteka"}) kit::AddItem("kombo", "combo2", item);
  EXPECT_EQ(kit::ItemCount("kombo", "combo2"), 3);
  EXPECT_EQ(kit::GetItem("kombo", "combo2", 3), "ISO datoteka");
  // Item 4 of three items reads "".
  EXPECT_EQ(kit::GetItem("kombo", "combo2", 4), "");
  EXPECT_EQ(kit::GetText("kombo", "combo2"), "");
  EXPECT_EQ(changes, 0) << "adding items changes no value";

  struct Case {
    int set, expect, changes;
  };
  // Each case sets a position and gives the expected position and running change count. 3 runs the
  // action, and 3 again does not. 7, past the three items, clears the choice to 0 as a change. -1
  // finds 0 already held and runs nothing. 1 picks an item again.
  for (Case k : {Case{3, 3, 1}, Case{3, 3, 1}, Case{7, 0, 2}, Case{-1, 0, 2}, Case{1, 1, 3}}) {
    SCOPED_TRACE(k.set);
    kit::SetPosition("kombo", "combo2", k.set);
    EXPECT_EQ(kit::GetPosition("kombo", "combo2"), k.expect);
    EXPECT_EQ(changes, k.changes);
  }
  EXPECT_EQ(kit::GetText("kombo", "combo2"), "Snimač A");
  // SetText on a combo box picks the item with that text, so "ISO datoteka" moves the position
  // from 1 to 3.
  kit::SetText("kombo", "combo2", "ISO datoteka");
  EXPECT_EQ(kit::GetPosition("kombo", "combo2"), 3);
  EXPECT_EQ(changes, 4);
  // Emptying the list drops the position to 0 without running the action, so the count stays at 4.
  kit::DeleteAllItems("kombo", "combo2");
  EXPECT_EQ(kit::GetPosition("kombo", "combo2"), 0);
  EXPECT_EQ(changes, 4);
  kit::AddItem("kombo", "combo2", "novi");
  kit::SetPosition("kombo", "combo2", 1);
  EXPECT_EQ(changes, 5) << "after emptying, selecting again is a change";
}

TEST(KitLayout, DefaultSizesAndFonts) {
  auto w = Window("mjere");
  auto t = Def(ControlKind::TextBox, "t", 10, 10);
  auto l = Def(ControlKind::Label, "l", 10, 40);
  l.caption = "Oznaka";
  auto k = Def(ControlKind::CheckBox, "k", 10, 70);
  k.caption = "Kvačica";
  auto b = Def(ControlKind::Button, "b", 10, 100);
  b.caption = "Start";
  auto c = Def(ControlKind::ComboBox, "c", 10, 140);
  auto f = Def(ControlKind::Label, "f", 200, 10);
  f.font.name = "Courier New";
  f.font.size = 12;
  f.font.bold = true;
  w.controls = {t, l, k, b, c, f};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("mjere");
  auto size = [](HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  // Heights are measured from window rectangles when the definition gives none: 24 for a text box
  // and a label, 28 for a check box and a button. The default widths are 100 for a button and 120
  // for a combo box.
  EXPECT_EQ(size(H("mjere", "t")).cy, 24);
  EXPECT_EQ(size(H("mjere", "l")).cy, 24);
  EXPECT_EQ(size(H("mjere", "k")).cy, 28);
  EXPECT_EQ(size(H("mjere", "b")).cx, 100);
  EXPECT_EQ(size(H("mjere", "b")).cy, 28);
  EXPECT_EQ(size(H("mjere", "c")).cx, 120);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // GetComboBoxInfo succeeds only on a combo box, so this checks the kind of control that was
  // made.
  ASSERT_TRUE(GetComboBoxInfo(H("mjere", "c"), &info));
  EXPECT_GT(size(H("mjere", "l")).cx, 10) << "a label is as wide as its caption";

  HDC dc = GetDC(nullptr);
  // This is 9 points in pixels at the screen's dpi, so at 96 dpi 9*96/72 = 12. A character height
  // is stored as a negative lfHeight, hence the abs.
  int minimum = MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  LOGFONTW lf{};
  auto font = reinterpret_cast<HFONT>(SendMessageW(H("mjere", "t"), WM_GETFONT, 0, 0));
  ASSERT_TRUE(GetObjectW(font, sizeof lf, &lf));
  EXPECT_GE(std::abs(lf.lfHeight), minimum);
  font = reinterpret_cast<HFONT>(SendMessageW(H("mjere", "f"), WM_GETFONT, 0, 0));
  ASSERT_TRUE(GetObjectW(font, sizeof lf, &lf));
  EXPECT_STREQ(lf.lfFaceName, L"Courier New");
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST(KitPictures, MissingResourcesShowNothingAndKnownOnesLoad) {
  auto w = Window("slike");
  auto bad = Def(ControlKind::Image, "nema", 10, 10);
  bad.bitmap = "NEPOSTOJI";
  bad.width = 50;
  bad.height = 20;
  auto good = Def(ControlKind::Image, "logo", 10, 40);
  good.bitmap = "logo";
  auto button = Def(ControlKind::Button, "butref", 10, 100);
  button.ownerDrawn = true;
  button.icon = "nepostoji";
  button.width = button.height = 60;
  auto text = Def(ControlKind::TextBox, "T_gdje", 100, 100);
  text.buttonBitmap = "find";
  int pressed = 0;
  text.onButton = [&] { ++pressed; };
  w.controls = {bad, good, button, text};
  w.icon = "nepostoji";
  // The definition must succeed even though the bitmap NEPOSTOJI and the icon nepostoji, on both
  // the button and the window, are missing.
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("slike");
  kit::Activate("slike");
  Pump();
  RECT r{};
  GetWindowRect(H("slike", "logo"), &r);
  EXPECT_EQ(r.right - r.left, 120) << "an image takes its bitmap's size";
  EXPECT_EQ(r.bottom - r.top, 40);
  kit::SetPicture("slike", "butref", "tray");
  kit::SetPicture("slike", "nema", "logo");
  Pump();
  // The text box holds a BUTTON child of its own. Clicking it runs onButton once.
  HWND inner = FindWindowExW(H("slike", "T_gdje"), nullptr, L"BUTTON", nullptr);
  ASSERT_NE(inner, nullptr) << "the text box's own button";
  SendMessageW(inner, BM_CLICK, 0, 0);
  EXPECT_EQ(pressed, 1);
}

TEST(KitLabel, HyperlinkOpensItsAddressThroughTheShell) {
  testsupport::BoxRecorder boxes;
  int clicks = 0;
  auto w = Window("poveznica");
  auto l = Def(ControlKind::Label, "lab3", 10, 10);
  l.caption = "www.primjer.hr";
  l.hyperlink = true;
  l.address = "http://www.primjer.hr";
  l.fontColor = RGB(0, 0, 255);
  l.font.underline = true;
  l.onClick = [&] { ++clicks; };
  w.controls = {l};
  ASSERT_TRUE(kit::DefineWindow(w));
  kittest::Released done("poveznica");
  kit::Activate("poveznica");
  // A press and release inside the caption make one click. The recorder then gets a SHELL request
  // whose title is the verb followed by the address.
  SendMessageW(H("poveznica", "lab3"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(H("poveznica", "lab3"), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "SHELL");
  EXPECT_EQ(boxes.boxes()[0].title, "open http://www.primjer.hr");
  EXPECT_EQ(clicks, 1);
}

}  // namespace
