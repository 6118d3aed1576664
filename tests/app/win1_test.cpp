// The main window as defined: controls of the four pages and below the tabs, tooltips, tab
// captions, tray and modes, week-day captions from Backup.ini, the help-file check; and,
// when BACKUP_SHOTS names a folder, a picture of each page.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "kit/dialogs.h"
#include "kit/window.h"
#include "settings/settings.h"
#include "testsupport.h"

namespace {

using kit::ControlKind;
using testsupport::BoxRecorder;
using testsupport::TempDir;

// The name every kit call here uses for the main window; EveryControlOfTheMainWindowIsDefined
// shows the kit also finds it in other case.
constexpr const char* kWin = "Win1";

// Raw Win32 handles, for the checks that go past the kit's own getters.
HWND WindowHandle() { return static_cast<HWND>(kit::Handle(kWin)); }
HWND ControlHandle(const std::string& name) {
  return static_cast<HWND>(kit::Handle(kWin, name));
}

// The kind a Win32 control shows itself as.
ControlKind KindOf(HWND h) {
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  const std::wstring name = cls;
  const LONG style = GetWindowLongW(h, GWL_STYLE);
  // Owner-drawn and bitmap statics are images; every other static is a label.
  if (!lstrcmpiW(cls, L"Static")) {
    const LONG type = style & SS_TYPEMASK;
    return type == SS_OWNERDRAW || type == SS_BITMAP ? ControlKind::Image : ControlKind::Label;
  }
  // A group box is a frame, plain and automatic check boxes are check boxes, and every other
  // button style counts as a button.
  if (!lstrcmpiW(cls, L"Button")) {
    const LONG type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) return ControlKind::Frame;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) return ControlKind::CheckBox;
    return ControlKind::Button;
  }
  // A multi-line edit is the kit's EditBox, a single-line edit its TextBox.
  if (!lstrcmpiW(cls, L"Edit"))
    return style & ES_MULTILINE ? ControlKind::EditBox : ControlKind::TextBox;
  if (!lstrcmpiW(cls, L"ComboBox")) return ControlKind::ComboBox;
  if (!lstrcmpiW(cls, WC_LISTVIEWW)) return ControlKind::Grid;
  if (!lstrcmpiW(cls, WC_TABCONTROLW)) return ControlKind::Tab;
  return ControlKind::Line;  // nothing of Win1 is one: a mismatch shows in the test
}

// Place and size of a control in Win1's client area.
RECT PlaceOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  // Converts both corners of the screen rectangle into Win1's client coordinates; a control at
  // screen x 510 in a client area that starts at screen x 500 gets left 10.
  MapWindowPoints(nullptr, WindowHandle(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

LOGFONTW FontOf(HWND h) {
  LOGFONTW lf{};
  // WM_GETFONT gives null when the control draws with the system font, so that stock font is read
  // instead.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
  GetObjectW(font ? font : GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  return lf;
}

std::string TabCaption(HWND tab, int index) {
  wchar_t text[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  // Index is zero-based here; at most 64 characters are copied, and a failed call leaves the text
  // empty.
  SendMessageW(tab, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
  return kit::Narrow(text);
}

// A program folder of its own for every test, and Win1 defined in it; nothing waits for a
// person (ShellOpen reaches the recorder as "SHELL").
class Win1Test : public ::testing::Test {
 protected:
  // Constructed before SetUp, so every test gets a fresh, empty program folder.
  TempDir dir;
  // Collects every box and shell request made while the test runs.
  BoxRecorder boxes;

  void SetUp() override { settings::UseProgramFolder(dir.path()); }
  void TearDown() override {
    // The release is pumped through so Win1 is gone before the next test defines it again.
    if (kit::IsDefined(kWin)) {
      kit::Release(kWin);
      kit::DoEvents();
    }
    settings::UseProgramFolder("");
  }
  // An empty mode is the one in which somebody watches (see RunMode below).
  void Define(const std::string& mode = "") {
    ASSERT_TRUE(app::DefineWin1(mode));
    ASSERT_TRUE(kit::IsDefined(kWin));
  }
  // The tests show that a file holding just these four bytes passes CheckHelpFile.
  void WriteHelpFile() { testsupport::WriteFile(dir / "kdxbackup.chm", "ITSF"); }
};

// ---------------------------------------------------------------- every control of the main window

struct Expected {
  const char* name;
  ControlKind kind;
  int page;  // 0 = the window's client area, else a page of Tab_1
  const char* caption;
  int x, y, width, height;  // height -1: a combo box, whose closed height is the font's
  // The last three fields take their defaults unless a row gives them, in order: btnstick's "true,
  // false" makes it enabled but hidden.
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

// Pages 1 to 4 are placed relative to the page; the test adds Tab_1's offset, so grid2 at (20, 30)
// on page 1 is expected at (30, 90) in Win1's client area.
const Expected kControls[] = {
    {"img2", ControlKind::Image, 0, "", 306, 0, 130, 54},
    {"img1", ControlKind::Image, 0, "", 0, 0, 306, 54},
    {"Tab_1", ControlKind::Tab, 0, "", 10, 60, 420, 300},
    // page 1
    {"grid2", ControlKind::Grid, 1, "", 20, 30, 350, 160},
    {"Bt_trazidir1", ControlKind::Button, 1, "+", 380, 90, 25, 25},
    {"Bt_izbacidir1", ControlKind::Button, 1, "-", 380, 120, 25, 25},
    {"L_gdje", ControlKind::Label, 1, "Odredište:", 20, 212, 90, 24},
    {"T_gdje", ControlKind::TextBox, 1, "", 110, 210, 260, 20},
    {"labnaziv", ControlKind::Label, 1, "Naziv datoteke:", 20, 242, 90, 24},
    {"Textnaziv", ControlKind::TextBox, 1, "", 110, 240, 200, 20},
    {"butspremi1", ControlKind::Button, 1, "Spremi", 330, 270, 60, 20, false},
    // page 2
    {"check4", ControlKind::CheckBox, 2, "Automatski backup u ", 20, 30, 135, 28},
    {"Text11", ControlKind::TextBox, 2, "", 164, 32, 30, 20},
    {"labopis12", ControlKind::Label, 2, ":", 199, 32, 5, 24},
    {"Text12", ControlKind::TextBox, 2, "", 204, 32, 30, 20},
    {"btnPokreniDani", ControlKind::Button, 2, "Svaki dan", 270, 32, 130, 20},
    {"check1", ControlKind::CheckBox, 2, "Obriši backupe starije od ", 20, 60, 160, 28},
    {"Txtbrisi", ControlKind::TextBox, 2, "0", 184, 62, 40, 20},
    {"landana", ControlKind::Label, 2, "dana", 230, 64, 40, 24},
    {"check2", ControlKind::CheckBox, 2, "Backup samo prethodne", 20, 90, 154, 28},
    {"combo1", ControlKind::ComboBox, 2, "", 180, 90, 120, -1},
    {"lab10", ControlKind::Label, 2, "Ekstenzije koje se NE spremaju", 20, 122, 180, 24},
    {"text20", ControlKind::TextBox, 2, "", 200, 150, 200, 20},
    {"Textpokreni", ControlKind::TextBox, 2, "", 160, 180, 240, 20},
    {"check5", ControlKind::CheckBox, 2, "Kopiranje umjesto pakiranja", 20, 210, 200, 20},
    {"check55", ControlKind::CheckBox, 2, "pakiranje sa šifrom", 220, 210, 140, 20},
    {"check6", ControlKind::CheckBox, 2, "Isključi računalo nakon backupa", 20, 240, 200, 20},
    {"checkZapisok", ControlKind::CheckBox, 2, "bez zapisa ispravnih datoteka", 220, 240, 180, 28},
    {"check7", ControlKind::CheckBox, 2, "Traži lokaciju za backup", 20, 270, 200, 20},
    {"btnstick", ControlKind::Button, 2, "Označi disk", 220, 270, 100, 20, true, false},
    {"butspremi2", ControlKind::Button, 2, "Spremi", 330, 270, 60, 20, false},
    // page 3
    {"check3", ControlKind::CheckBox, 3, "Pošalji log na mail", 20, 30, 120, 28},
    {"FRAME1", ControlKind::Frame, 3, "Parametri za slanje maila", 20, 60, 370, 180},
    {"labm1", ControlKind::Label, 3, "Mail server:", 30, 92, 84, 24},
    {"txtMailServer", ControlKind::TextBox, 3, "", 114, 90, 160, 24},
    {"txtMailPort", ControlKind::TextBox, 3, "", 325, 90, 50, 24},
    {"labm1c", ControlKind::Label, 3, "Pass:", 220, 117, 40, 24},
    {"txtMailPass", ControlKind::TextBox, 3, "", 260, 115, 115, 24},
    {"labm3", ControlKind::Label, 3, "Pošalji log na:", 30, 177, 82, 24},
    {"Txtm4", ControlKind::TextBox, 3, "", 114, 205, 260, 24},
    {"check14", ControlKind::CheckBox, 3, "mail pošalji samo u slučaju greške", 30, 240, 210, 28},
    {"butm1", ControlKind::Button, 3, "Test mail", 270, 240, 100, 20},
    {"labm5", ControlKind::Label, 3, "Broj klijenta upisan u trelvanki:", 30, 272, 175, 24},
    {"Txtm5", ControlKind::TextBox, 3, "", 204, 270, 60, 20},
    {"butspremi3", ControlKind::Button, 3, "Spremi", 330, 270, 60, 20, false},
    // page 4
    {"check10", ControlKind::CheckBox, 4, "Snimanje na CD/DVD ", 20, 30, 140, 28},
    {"btnDani", ControlKind::Button, 4, "Svaki dan", 240, 32, 150, 20},
    {"labcd1", ControlKind::Label, 4, "Uređaj:", 30, 62, 50, 24},
    {"combo2", ControlKind::ComboBox, 4, "", 80, 60, 310, -1},
    {"labcd2", ControlKind::Label, 4, "Status:", 30, 90, 50, 20},
    {"labcd5", ControlKind::Label, 4, "-", 260, 90, 120, 18},
    {"FRAME2", ControlKind::Frame, 4, "Opis uređaja", 20, 120, 370, 70},
    {"labcd6", ControlKind::Label, 4, "Uređaj je snimač:", 30, 140, 110, 20},
    {"labcd8", ControlKind::CheckBox, 4, "otvori ladicu nakon snimanja", 30, 158, 190, 20, true, true, true},
    {"labcd12", ControlKind::Label, 4, "Brzina čitanja:", 230, 160, 90, 20},
    {"FRAME3", ControlKind::Frame, 4, "Opis medija", 20, 190, 180, 90},
    {"labcd17", ControlKind::Label, 4, "-", 140, 250, 50, 20},
    {"butref", ControlKind::Button, 4, "", 320, 200, 60, 60},
    {"butlog", ControlKind::Button, 4, "Log", 320, 260, 60, 20},
    {"FRAME4", ControlKind::Frame, 4, "Ladica", 210, 190, 100, 90},
    {"butotv", ControlKind::Button, 4, "Otvori", 220, 210, 80, 30},
    {"butzat", ControlKind::Button, 4, "Zatvori", 220, 240, 80, 30},
    // below the tabs
    {"button1", ControlKind::Button, 0, "Start", 260, 370, 140, 40},
    {"checklog", ControlKind::CheckBox, 0, "Detaljni log", 10, 360, 135, 28, true, false, true},
    {"labpomoc", ControlKind::Label, 0, "F1-pomoć", 10, 385, 250, 24, false},
    {"labversion", ControlKind::Label, 0, "KDX Backup v1.83", 10, 400, 250, 24, false},
};

TEST_F(Win1Test, EveryControlHasItsPlaceSizeAndFirstState) {
  Define();
  for (const Expected& e : kControls) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(kit::IsDefined(kWin, e.name));
    HWND h = ControlHandle(e.name);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(KindOf(h), e.kind);
    // Text boxes are compared by their text, every other control by its caption.
    const bool text = e.kind == ControlKind::TextBox;
    EXPECT_EQ(text ? kit::GetText(kWin, e.name) : kit::GetCaption(kWin, e.name), e.caption);
    // Tab_1 sits at (10, 60) in the client area, the offset of every page control.
    const int dx = e.page ? 10 : 0, dy = e.page ? 60 : 0;
    const RECT r = PlaceOf(h);
    EXPECT_EQ(r.left, e.x + dx);
    EXPECT_EQ(r.top, e.y + dy);
    EXPECT_EQ(r.right - r.left, e.width);
    // Combo boxes carry height -1 and skip this check, since their closed height follows the font.
    if (e.height >= 0) {
      EXPECT_EQ(r.bottom - r.top, e.height);
    }
    EXPECT_EQ(kit::GetEnabled(kWin, e.name), e.enabled);
    EXPECT_EQ(kit::GetVisible(kWin, e.name), e.visible);
    // Only check boxes have a checked state to compare.
    if (e.kind == ControlKind::CheckBox) {
      EXPECT_EQ(kit::GetChecked(kWin, e.name), e.checked);
    }
  }
}

TEST_F(Win1Test, EveryControlOfTheMainWindowIsDefined) {
  Define();
  // Includes controls kControls leaves out (text10, labm1a, labcd3 and others); for those only the
  // definition is checked.
  const char* names[] = {
      "img2", "img1", "Tab_1", "grid2", "Bt_trazidir1", "Bt_izbacidir1", "L_gdje", "T_gdje",
      "labnaziv", "Textnaziv", "butspremi1", "check4", "Text11", "labopis12", "Text12",
      "btnPokreniDani", "check1", "Txtbrisi", "landana", "check2", "combo1", "lab10", "text10",
      "lab20", "text20", "labopis13", "Textpokreni", "check5", "check55", "check6",
      "checkZapisok", "check7", "btnstick", "butspremi2", "check3", "FRAME1", "labm1",
      "txtMailServer", "labm1a", "txtMailPort", "labm1b", "txtMailUser", "labm1c",
      "txtMailPass", "labm2", "Txtm2", "labm3", "Txtm3", "labm4", "Txtm4", "check14", "butm1",
      "labm5", "Txtm5", "butspremi3", "check10", "btnDani", "labcd1", "combo2", "labcd2",
      "labcd3", "labcd4", "labcd5", "FRAME2", "labcd6", "labcd7", "labcd10", "labcd11",
      "labcd8", "labcd12", "labcd13", "FRAME3", "labcd14", "labcd15", "labcd18", "labcd19",
      "labcd16", "labcd17", "butref", "butlog", "FRAME4", "butotv", "butzat", "button1",
      "checklog", "labpomoc", "labversion"};
  for (const char* name : names) EXPECT_TRUE(kit::IsDefined(kWin, name)) << name;
  // Other code writes the names in other case.
  EXPECT_TRUE(kit::IsDefined("WIN1", "T_GDJE"));
  EXPECT_TRUE(kit::IsDefined("win1", "txtmailpass"));
}

TEST_F(Win1Test, ListsLimitsMaskAndFonts) {
  Define();
  HWND grid = ControlHandle("grid2");
  EXPECT_EQ(ListView_GetItemCount(grid), 0);
  wchar_t header[64] = {};
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = header;
  col.cchTextMax = 64;
  ASSERT_TRUE(SendMessageW(grid, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col)));
  EXPECT_EQ(kit::Narrow(header), "Direktorij za backup");
  EXPECT_EQ(col.cx, 700);
  // A second column would make this call succeed, so the grid has exactly one column.
  EXPECT_FALSE(SendMessageW(grid, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&col)));
  const DWORD ex = ListView_GetExtendedListViewStyle(grid);
  EXPECT_FALSE(ex & LVS_EX_GRIDLINES);
  EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(GetWindowLongW(grid, GWL_STYLE) & LVS_SINGLESEL);

  // GetItem's index runs from 1 to ItemCount: with ten items, 10 is the last.
  ASSERT_EQ(kit::ItemCount(kWin, "combo1"), 10);
  EXPECT_EQ(kit::GetItem(kWin, "combo1", 1), "godine");
  EXPECT_EQ(kit::GetItem(kWin, "combo1", 4), "4 godine");
  EXPECT_EQ(kit::GetItem(kWin, "combo1", 5), "5 godina");
  EXPECT_EQ(kit::GetItem(kWin, "combo1", 10), "10 godina");
  EXPECT_EQ(kit::GetPosition(kWin, "combo1"), 0);
  // combo2 starts empty, and its devices are filled in later.
  EXPECT_EQ(kit::ItemCount(kWin, "combo2"), 0);
  EXPECT_EQ(kit::GetPosition(kWin, "combo2"), 0);

  struct Limit {
    const char* name;
    int limit;
  };
  // Hour and minute boxes take two characters each, Txtm5 five.
  for (const Limit& l : {Limit{"Text11", 2}, Limit{"Text12", 2}, Limit{"Txtm5", 5}}) {
    EXPECT_EQ(SendMessageW(ControlHandle(l.name), EM_GETLIMITTEXT, 0, 0), l.limit) << l.name;
  }
  // A nonzero password character means the box masks what is typed; the user name box shows it
  // plainly.
  EXPECT_NE(SendMessageW(ControlHandle("txtMailPass"), EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_EQ(SendMessageW(ControlHandle("txtMailUser"), EM_GETPASSWORDCHAR, 0, 0), 0);

  // Bold is a weight of at least FW_BOLD (700); labcd4 is checked to stay below it.
  EXPECT_GE(FontOf(ControlHandle("button1")).lfWeight, FW_BOLD);
  EXPECT_GE(FontOf(ControlHandle("labcd2")).lfWeight, FW_BOLD);
  EXPECT_LT(FontOf(ControlHandle("labcd4")).lfWeight, FW_BOLD);
}

TEST_F(Win1Test, TooltipsAndTheTabsCaptions) {
  Define();
  struct Tip {
    const char* name;
    const char* text;
  };
  // An empty text means the control has no tooltip.
  const Tip tips[] = {
      {"grid2", "Direktoriji za backup"},
      {"Bt_trazidir1", "Dodaj direktorij"},
      {"Bt_izbacidir1", "Izbaci direktorij"},
      {"Text11", "U koliko sati je backup"},
      {"Text12", "U koliko minuta je backup"},
      {"text10", "Npr: fax,tif,gif,pdf,grp,txt,dcx,jpg"},
      {"text20", "Npr: temp"},
      {"checkZapisok", "Kod zapisa loga na mail može se isključiti zapis pakiranih datoteka"},
      {"check3", "Nakon backupa pošalji log na mail."},
      {"labm1a", "Port mail servera (def:25)"},
      {"labm1b", "Username za prijavu na mail server"},
      {"txtMailUser", "Username za prijavu na mail server"},
      {"labm1c", "Password za prijavu na mail server"},
      {"txtMailPass", "Password za prijavu na mail server"},
      {"labm4", "Naslov (subject) poruke (DD-dan MM-mjesec GGGG-godina). Pod FIRMA upiši "
                "firmu gdje se radi backup"},
      {"checklog", "Generira detaljni log u datoteku backup.log"},
      {"txtMailPort", ""},
      {"Txtm2", ""},
      {"button1", ""},
  };
  for (const Tip& t : tips) EXPECT_EQ(kit::GetTooltip(kWin, t.name), t.text) << t.name;

  // The password box's tooltip stays fixed whatever is typed into the box.
  kit::SetText(kWin, "txtMailPass", "tajna123");
  EXPECT_EQ(kit::GetTooltip(kWin, "txtMailPass"), "Password za prijavu na mail server");

  // The label and the box share one tooltip; only its frame is fixed: a head, a list of server
  // names and a tail.
  const std::string server = kit::GetTooltip(kWin, "txtMailServer");
  EXPECT_EQ(kit::GetTooltip(kWin, "labm1"), server);
  const std::string head = "Mail adresa servera: ", tail = " itd.";
  ASSERT_GT(server.size(), head.size() + tail.size());
  EXPECT_EQ(server.substr(0, head.size()), head);
  EXPECT_EQ(server.substr(server.size() - tail.size()), tail);
  const std::string names = server.substr(head.size(), server.size() - head.size() - tail.size());
  int separators = 0;
  // Each search starts after the separator just found, so "a, b, c, d" counts 3 separators, that
  // is four names.
  for (size_t at = names.find(", "); at != std::string::npos; at = names.find(", ", at + 2))
    ++separators;
  EXPECT_EQ(separators, 3) << names;

  struct Example {
    const char* name;
    std::string head;
  };
  for (const Example& e : {Example{"labm2", "Mail adresa koja će biti prikazana kad pošiljatelj (npr. "},
                           Example{"labm3", "Mail adresa na koju se šalje log (npr. "}}) {
    const std::string tip = kit::GetTooltip(kWin, e.name);
    // Needs room for at least one character between the head and the closing parenthesis.
    ASSERT_GT(tip.size(), e.head.size() + 1) << e.name;
    EXPECT_EQ(tip.substr(0, e.head.size()), e.head);
    EXPECT_EQ(tip.back(), ')');
    // The example address must come after the head, inside the parentheses.
    EXPECT_NE(tip.find('@', e.head.size()), std::string::npos) << tip;
  }

  HWND tab = ControlHandle("Tab_1");
  ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 4);
  // The ampersand makes the digit each tab's keyboard mnemonic.
  EXPECT_EQ(TabCaption(tab, 0), "&1: Datoteke");
  EXPECT_EQ(TabCaption(tab, 1), "&2: Opcije");
  EXPECT_EQ(TabCaption(tab, 2), "&3: Mail");
  EXPECT_EQ(TabCaption(tab, 3), "&4: CD/DVD");
  // The kit counts tab positions from 1, so 1 is the first page; PicturesOfThePages sets pages 1
  // to 4 the same way.
  EXPECT_EQ(kit::GetPosition(kWin, "Tab_1"), 1);
  const LOGFONTW tabFont = FontOf(tab);
  EXPECT_EQ(lstrcmpiW(tabFont.lfFaceName, L"MS Sans Serif"), 0) << kit::Narrow(tabFont.lfFaceName);
  HDC screen = GetDC(nullptr);
  // A negative height is the character height in pixels; 9 points at 96 dots per inch gives -12.
  EXPECT_EQ(tabFont.lfHeight, -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
}

// ---------------------------------------------------------------- the window in each mode

TEST_F(Win1Test, WindowFrameTrayAndTimerOutsideHide) {
  // With the help file present, no definition-time warning appears, as the empty box list below
  // checks.
  WriteHelpFile();
  for (const char* mode : {"", "START", "AUTOSTART"}) {
    SCOPED_TRACE(mode);
    Define(mode);
    HWND w = WindowHandle();
    EXPECT_EQ(kit::GetTitle(kWin), "KDX Backup podataka");
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 430);
    EXPECT_EQ(r.bottom - r.top, 460);
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    // The window has a large icon set.
    EXPECT_NE(SendMessageW(w, WM_GETICON, ICON_BIG, 0), 0);

    // Centred in the work area, counted from the screen's corner.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Only the work area's size counts, not its corner: a 1920 by 1040 work area puts the window
    // at left 745 and top 291.
    EXPECT_EQ(r.left, (work.right - work.left - 430) / 2);
    EXPECT_EQ(r.top, (work.bottom - work.top - 460) / 2 + 1);

    EXPECT_EQ(kit::GetTrayIcon(kWin), "slika2");
    EXPECT_EQ(kit::GetTrayTooltip(kWin), "KDX Backup podataka v" + settings::State().cVersion);
    EXPECT_TRUE(kit::GetTimerEnabled(kWin, "Timer1"));
    EXPECT_FALSE(kit::IsVisible(kWin));  // shown only when it is activated
    EXPECT_TRUE(boxes.boxes().empty());
    // Released and pumped so the next mode defines Win1 afresh.
    kit::Release(kWin);
    kit::DoEvents();
    ASSERT_FALSE(kit::IsDefined(kWin));
  }
}

// What the window showed while its event loop ran: looked at from a thread timer, which
// then releases the window and so ends the loop.
struct Activation {
  // Static, so the timer callback, a plain function, can write them.
  static inline bool visible = false;
  static inline bool defined = false;
  static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD) {
    // Killed first so Look runs once, even when the release below pumps messages.
    KillTimer(nullptr, id);
    defined = kit::IsDefined(kWin);
    visible = defined && IsWindowVisible(WindowHandle());
    // Releasing the main window ends the loop kit::Activate runs.
    kit::Release(kWin);
  }
  // Activates Win1 and returns once its loop has ended.
  static void Run() {
    visible = defined = false;
    MSG stale;  // a quit request left by an earlier release would end the loop at once
    while (PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // Fires from inside Activate's loop, 100 ms after it starts.
    SetTimer(nullptr, 0, 100, Look);
    // Blocks in the window's loop until Look releases it.
    kit::Activate(kWin);
  }
};

TEST_F(Win1Test, ActivationShowsTheWindowOutsideHide) {
  WriteHelpFile();
  Define("AUTOSTART");
  Activation::Run();
  EXPECT_TRUE(Activation::defined);
  EXPECT_TRUE(Activation::visible);
  EXPECT_FALSE(kit::IsDefined(kWin));  // releasing the main window ended the loop
}

TEST_F(Win1Test, HideModeHasNoTrayNoHelpCheckAndIsNeverShown) {
  // The help file is missing, which outside HIDE mode brings the warning.
  Define("HIDE");
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(kit::GetTrayIcon(kWin), "");
  EXPECT_EQ(kit::GetTrayTooltip(kWin), "");
  EXPECT_TRUE(kit::GetTimerEnabled(kWin, "Timer1"));
  EXPECT_TRUE(kit::IsDefined(kWin, "button1"));
  kit::Show(kWin);
  // In HIDE mode even an explicit Show leaves the window hidden.
  EXPECT_FALSE(IsWindowVisible(WindowHandle()));
  Activation::Run();
  EXPECT_TRUE(Activation::defined);
  EXPECT_FALSE(Activation::visible);
  EXPECT_FALSE(kit::IsDefined(kWin));
}

// ---------------------------------------------------------------- hot keys

// How often a hot key opened the service dialog (closed again at once).
int& ServiceDialogs() {
  // Reset by PressEveryHotKey before each round.
  static int opened = 0;
  return opened;
}

void CALLBACK CloseServiceDialog(HWND, UINT, UINT_PTR, DWORD) {
  // Polled every 20 ms; closes the service dialog once it is shown, so the hot key's modal loop
  // returns.
  if (kit::IsDefined("win9") && kit::IsVisible("win9")) {
    ++ServiceDialogs();
    kit::Release("win9");
  }
}

// The shell requests that the window's hot keys make, in the order they are defined.
std::vector<kit::BoxRequest> PressEveryHotKey(const BoxRecorder& boxes) {
  // Only requests made during this press are returned, not those from the definition.
  const size_t before = boxes.boxes().size();
  ServiceDialogs() = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseServiceDialog);
  // Hot key ids 1 to 8 go through SendMessage, which returns after each handler, including any
  // modal loop for the service dialog that the timer closes.
  for (int id = 1; id <= 8; ++id) SendMessageW(WindowHandle(), WM_HOTKEY, id, 0);
  KillTimer(nullptr, timer);
  return {boxes.boxes().begin() + before, boxes.boxes().end()};
}

TEST_F(Win1Test, HotKeysOpenHelpServicesAndTheProgramFolder) {
  WriteHelpFile();
  Define();
  std::vector<kit::BoxRequest> shell = PressEveryHotKey(boxes);
  ASSERT_EQ(shell.size(), 3u);  // F1, F8, F5; F9 opens the service dialog
  EXPECT_EQ(ServiceDialogs(), 1);
  for (const auto& r : shell) EXPECT_EQ(r.kind, "SHELL");
  EXPECT_EQ(shell[0].title, "open hh.exe");
  // The help file's full path, quoted as one argument.
  EXPECT_EQ(shell[0].text, "\"" + dir.path() + "\\kdxbackup.chm\"");
  EXPECT_EQ(shell[1].title, "open services.msc");
  EXPECT_EQ(shell[1].text, "");
  EXPECT_EQ(shell[2].title, "open explorer.exe");
  EXPECT_EQ(shell[2].text, "\"" + dir.path() + "\"");  // one quoted argument
}

TEST_F(Win1Test, F1DoesNothingWithoutTheHelpFileAndHideHasNoF1) {
  Define();
  // No help file was written, so definition gave its warning.
  ASSERT_EQ(boxes.boxes().size(), 1u);  // the warning at definition
  std::vector<kit::BoxRequest> shell = PressEveryHotKey(boxes);
  ASSERT_EQ(shell.size(), 2u);
  EXPECT_EQ(shell[0].title, "open services.msc");
  EXPECT_EQ(shell[1].title, "open explorer.exe");
  kit::Release(kWin);
  kit::DoEvents();

  // Even with the help file present, HIDE mode has no F1 request.
  WriteHelpFile();
  Define("HIDE");
  shell = PressEveryHotKey(boxes);
  ASSERT_EQ(shell.size(), 2u);
  EXPECT_EQ(shell[0].title, "open services.msc");
  EXPECT_EQ(shell[1].title, "open explorer.exe");
}

// ---------------------------------------------------------------- week-day captions

TEST_F(Win1Test, WeekDayCaptionsComeFromBackupIni) {
  struct Case {
    const char* name;
    const char* ini;  // nullptr: no Backup.ini
    const char* run;
    const char* burn;
  } cases[] = {
      {"no file", nullptr, "Svaki dan", "Svaki dan"},
      {"file without the keys", "[Main]\r\nSati=04\r\n", "Svaki dan", "Svaki dan"},
      {"empty keys", "[Main]\r\nDaniPokreni=\r\nDaniSnimi=\r\n", "Svaki dan", "Svaki dan"},
      {"every day spelled out", "[Main]\r\nDaniPokreni=1234567\r\nDaniSnimi=1234567\r\n",
       "Svaki dan", "Svaki dan"},
      {"some days", "[Main]\r\nDaniPokreni=23456\r\nDaniSnimi=1234567\r\n", "Određeni dani",
       "Svaki dan"},
      {"burn days only", "[Main]\r\nDaniSnimi=7\r\n", "Svaki dan", "Određeni dani"},
      {"keys of another section", "[Other]\r\nDaniPokreni=1\r\nDaniSnimi=2\r\n", "Svaki dan",
       "Svaki dan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no Backup.ini, then writes its own, and defines Win1 afresh.
    DeleteFileW(kit::Wide(dir / "Backup.ini").c_str());
    if (c.ini) testsupport::WriteFile(dir / "Backup.ini", c.ini);
    Define();
    EXPECT_EQ(kit::GetCaption(kWin, "btnPokreniDani"), c.run);
    EXPECT_EQ(kit::GetCaption(kWin, "btnDani"), c.burn);
    kit::Release(kWin);
    kit::DoEvents();
  }
}

TEST(DayButtonCaption, EveryDayOrSomeDays) {
  EXPECT_EQ(app::DayButtonCaption(""), "Svaki dan");
  EXPECT_EQ(app::DayButtonCaption("1234567"), "Svaki dan");
  // The days must be exactly "1234567" in that order; the same digits reversed already count as
  // some days.
  EXPECT_EQ(app::DayButtonCaption("7654321"), "Određeni dani");
  EXPECT_EQ(app::DayButtonCaption("123456"), "Određeni dani");
  // Any text other than empty or "1234567", even a single space, gives the "some days" caption.
  EXPECT_EQ(app::DayButtonCaption(" "), "Određeni dani");
}

// ---------------------------------------------------------------- help file

TEST_F(Win1Test, MissingHelpFileIsReportedOnce) {
  Define();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  const kit::BoxRequest& box = boxes.boxes()[0];
  // In the default mode, where someone watches, the warning is an ordinary exclamation box.
  EXPECT_EQ(box.kind, "EXCLAMATION");
  EXPECT_EQ(box.title, "Warning");
  EXPECT_EQ(box.text, "Help file " + dir.path() + "\\kdxbackup.chm is not found!");
}

TEST_F(Win1Test, HelpFileCheck) {
  EXPECT_FALSE(app::CheckHelpFile());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, "Warning");

  WriteHelpFile();
  EXPECT_TRUE(app::CheckHelpFile());
  // A present help file adds no box.
  EXPECT_EQ(boxes.boxes().size(), 1u);

  // Held open by another program without sharing: found, but it cannot be opened.
  HANDLE locked = CreateFileW(kit::Wide(dir / "kdxbackup.chm").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  // Share mode 0 keeps every other open of the file from succeeding while this handle is open.
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(app::CheckHelpFile());
  CloseHandle(locked);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].kind, "EXCLAMATION");
  EXPECT_EQ(boxes.boxes()[1].title, "Alert");
  // The open fails with the sharing-violation code, 32, which appears in the alert's text.
  EXPECT_EQ(boxes.boxes()[1].text, "Error opening of help file. Error: 32");
}

// START and AUTOSTART define Win1 with the help check; with nobody at the screen its
// warning must close by itself. HIDE never checks, but the mode counts the same.
TEST_F(Win1Test, HelpWarningsCloseByThemselvesInTheModesNobodyWatches) {
  struct Case {
    const char* mode;
    const char* kind;
  };
  const Case cases[] = {
      {"", "EXCLAMATION"}, {"START", "TIMED"}, {"AUTOSTART", "TIMED"}, {"HIDE", "TIMED"}};
  const std::wstring help = kit::Wide(dir / "kdxbackup.chm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Set before the recorder starts, so both checks see this mode.
    app::SetRunMode(c.mode);
    BoxRecorder seen;
    EXPECT_FALSE(app::CheckHelpFile());
    // Recreated so the second check finds the file and fails to open it; deleted afterwards so the
    // next case starts without it again.
    testsupport::WriteFile(dir / "kdxbackup.chm", "ITSF");
    HANDLE locked = CreateFileW(help.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(app::CheckHelpFile());
    CloseHandle(locked);
    DeleteFileW(help.c_str());
    ASSERT_EQ(seen.boxes().size(), 2u);
    for (const kit::BoxRequest& box : seen.boxes()) {
      EXPECT_EQ(box.kind, c.kind) << box.title;
      // Timed or not, both boxes keep the exclamation icon.
      EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
      // A timed box must close after a positive number of milliseconds.
      if (std::string(c.kind) == "TIMED") { EXPECT_GT(box.milliseconds, 0u); }
    }
    EXPECT_EQ(seen.boxes()[0].title, "Warning");
    EXPECT_EQ(seen.boxes()[1].title, "Alert");
  }
  // Restores the default mode for the tests that follow.
  app::SetRunMode("");
}

TEST_F(Win1Test, StartModeDefinesWin1WithoutAWaitingBox) {
  // The run mode, not just Define's argument, is what makes the warning timed.
  app::SetRunMode("START");
  Define("START");
  app::SetRunMode("");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "TIMED");
  EXPECT_EQ(boxes.boxes()[0].text, "Help file " + dir.path() + "\\kdxbackup.chm is not found!");
}

// The settings library's own boxes follow the mode through this flag.
TEST(RunMode, TellsTheSettingsWhetherAnybodyWatches) {
  const std::pair<const char*, bool> cases[] = {
      {"START", true}, {"AUTOSTART", true}, {"HIDE", true}, {"", false}};
  for (const auto& [mode, unattended] : cases) {
    app::SetRunMode(mode);
    // All three named modes count as unattended; only the empty mode has somebody watching.
    EXPECT_EQ(settings::State().lUnattended, unattended) << mode;
  }
}

// ---------------------------------------------------------------- pictures of the pages

// Copies what the screen shows of the window into a 24-bit BMP.
bool CaptureWindow(HWND w, const std::string& path) {
  RECT r{};
  GetWindowRect(w, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  // Positive height stores rows bottom-up, as a BMP file does, so the bits can be written out
  // unchanged.
  bi.bmiHeader.biHeight = height;  // bottom-up, as a BMP file stores it
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  // The window must be on top and unobscured; this copies whatever the screen shows in its
  // rectangle.
  const bool copied = BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  // Makes sure the copy has reached the section's bits before they are read.
  GdiFlush();
  // Each row is padded to a multiple of 4 bytes: 430 pixels give 1290 bytes, padded to 1292.
  const DWORD row = (width * 3 + 3) & ~3u, size = row * height;
  BITMAPFILEHEADER fh{};
  // The BMP file signature.
  fh.bfType = 0x4D42;
  // Pixel data starts right after the file header and the info header, with no colour table at 24
  // bits.
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + size;
  std::string out(reinterpret_cast<const char*>(&fh), sizeof fh);
  out.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
  out.append(static_cast<const char*>(bits), size);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // A failed copy writes no file.
  if (copied) testsupport::WriteFile(path, out);
  return copied;
}

TEST_F(Win1Test, PicturesOfThePages) {
  char folder[MAX_PATH] = {};
  // The pictures are taken only on request, since they need a visible desktop.
  if (!GetEnvironmentVariableA("BACKUP_SHOTS", folder, MAX_PATH))
    GTEST_SKIP() << "BACKUP_SHOTS names no folder for the pictures";
  WriteHelpFile();
  Define();
  // Keeps the pointer away from every control so no tooltip covers the pictures.
  SetCursorPos(0, 0);  // no tooltip over the pictures
  kit::Show(kWin);
  // Brings the window to the top, so no other window hides part of it on the screen.
  SetWindowPos(WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  for (int page = 1; page <= 4; ++page) {
    kit::SetPosition(kWin, "Tab_1", page);
    // Five rounds of pumping and 40 ms sleeps give the page switch time to paint.
    for (int i = 0; i < 5; ++i) {
      kit::DoEvents();
      Sleep(40);
    }
    // A last full repaint of the window and all its children just before the copy.
    RedrawWindow(WindowHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kit::DoEvents();
    const std::string path = std::string(folder) + "\\win1-page" + std::to_string(page) + ".bmp";
    EXPECT_TRUE(CaptureWindow(WindowHandle(), path)) << path;
  }
}

}  // namespace
