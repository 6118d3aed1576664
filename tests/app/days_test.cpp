// The week-day dialogs and the About window, driven from inside their own modal loops.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/app.h"
#include "kit/kit.h"
#include "kit/window.h"
#include "mail/mail.h"
#include "settings/record.h"
#include "settings/store.h"
#include "test_win1.h"
#include "testsupport.h"

namespace {

class DayDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    testwin1::Ensure();
    settings::UseProgramFolder(dir_.path());
    kit::SetCaption("Win1", "btnDani", "before");
    kit::SetCaption("Win1", "btnPokreniDani", "before");
  }
  void TearDown() override { settings::UseProgramFolder(""); }

  testsupport::TempDir dir_;
};

// Digits (day order "1" Sunday .. "7" Saturday) of the burn-day boxes that are checked.
std::string CheckedBoxes() {
  std::string days;
  for (int d = 1; d <= 7; ++d)
    if (kit::GetChecked("dani", "chkDani" + std::to_string(d))) days += char('0' + d);
  return days;
}

// Grid rows are Monday first: row r is digit r + 1, row 7 Sunday "1".
std::string CheckedRows() {
  std::string days = kit::GetRowChecked("dani", "grid_dani", 7) ? "1" : "";
  for (int r = 1; r <= 6; ++r)
    if (kit::GetRowChecked("dani", "grid_dani", r)) days += char('1' + r);
  return days;
}

void CheckRows(const std::string& digits) {
  for (int r = 1; r <= 7; ++r) {
    char digit = r == 7 ? '1' : char('1' + r);
    kit::SetRowChecked("dani", "grid_dani", r, digits.find(digit) != std::string::npos);
  }
}

struct DayCase {
  const char* name;
  const char* stored;  // nullptr: no key in the file
  const char* opensWith;
  const char* checked;  // days checked before "Spremi"
  const char* saved;
  const char* caption;
};

const DayCase kBurnCases[] = {
    {"mon_wed_sun", "", "1234567", "124", "124", "Određeni dani"},
    {"all_days", "35", "35", "1234567", "1234567", "Svaki dan"},
    {"no_day", "1234567", "1234567", "", "", "Određeni dani"},
    {"missing_key", nullptr, "1234567", "7", "7", "Određeni dani"},
};

TEST_F(DayDialogs, BurnDaysOpenAsStoredAndSaveTheCheckedDays) {
  for (const DayCase& c : kBurnCases) {
    SCOPED_TRACE(c.name);
    if (c.stored) settings::WriteIniKey("DaniSnimi", c.stored);
    else DeleteFileW(kit::Wide(settings::IniPath()).c_str());
    std::string opened;
    bool driven = testwin1::DriveModal("dani", app::BIRAJDANE, [&] {
      opened = CheckedBoxes();
      for (int d = 1; d <= 7; ++d)
        kit::SetChecked("dani", "chkDani" + std::to_string(d),
                        std::string(c.checked).find(char('0' + d)) != std::string::npos);
      testwin1::Click("dani", "btnspremi");
    });
    EXPECT_TRUE(driven);
    EXPECT_FALSE(kit::IsDefined("dani"));
    EXPECT_EQ(opened, c.opensWith);
    EXPECT_EQ(settings::ReadIniKey("DaniSnimi"), c.saved);
    EXPECT_EQ(kit::GetCaption("Win1", "btnDani"), c.caption);
    EXPECT_EQ(kit::GetCaption("Win1", "btnPokreniDani"), "before");
  }
}

const DayCase kRunCases[] = {
    {"mon_wed_sun", "", "1234567", "124", "124", "Određeni dani"},
    {"all_days", "35", "35", "1234567", "1234567", "Svaki dan"},
    {"no_day", "1234567", "1234567", "", "", "Određeni dani"},
    {"only_sunday", "27", "27", "1", "1", "Određeni dani"},
};

TEST_F(DayDialogs, RunDaysOpenAsStoredAndSaveTheCheckedRows) {
  for (const DayCase& c : kRunCases) {
    SCOPED_TRACE(c.name);
    if (c.stored) settings::WriteIniKey("DaniPokreni", c.stored);
    std::string opened;
    bool driven = testwin1::DriveModal("dani", app::BIRAJPOKRENIDANE, [&] {
      opened = CheckedRows();
      CheckRows(c.checked);
      testwin1::Click("dani", "btnspremi");
    });
    EXPECT_TRUE(driven);
    EXPECT_FALSE(kit::IsDefined("dani"));
    EXPECT_EQ(opened, c.opensWith);
    EXPECT_EQ(settings::ReadIniKey("DaniPokreni"), c.saved);
    EXPECT_EQ(kit::GetCaption("Win1", "btnPokreniDani"), c.caption);
    EXPECT_EQ(kit::GetCaption("Win1", "btnDani"), "before");
  }
}

TEST_F(DayDialogs, CloseBoxDiscardsTheChanges) {
  settings::WriteIniKey("DaniSnimi", "35");
  settings::WriteIniKey("DaniPokreni", "246");
  EXPECT_TRUE(testwin1::DriveModal("dani", app::BIRAJDANE, [] {
    for (int d = 1; d <= 7; ++d) kit::SetChecked("dani", "chkDani" + std::to_string(d), true);
    testwin1::CloseBox("dani");
  }));
  EXPECT_TRUE(testwin1::DriveModal("dani", app::BIRAJPOKRENIDANE, [] {
    CheckRows("");
    testwin1::CloseBox("dani");
  }));
  EXPECT_FALSE(kit::IsDefined("dani"));
  EXPECT_EQ(settings::ReadIniKey("DaniSnimi"), "35");
  EXPECT_EQ(settings::ReadIniKey("DaniPokreni"), "246");
  EXPECT_EQ(kit::GetCaption("Win1", "btnDani"), "before");
  EXPECT_EQ(kit::GetCaption("Win1", "btnPokreniDani"), "before");
}

// The two boxes under the grid work as buttons: a click sets or clears every row and the
// box itself goes straight back to its resting state.
TEST_F(DayDialogs, AllAndNoneBoxesActAsButtons) {
  settings::WriteIniKey("DaniPokreni", "26");
  struct Seen {
    std::string afterNone, afterAll;
    bool noneBox = true, allBox = false;
  } seen;
  EXPECT_TRUE(testwin1::DriveModal("dani", app::BIRAJPOKRENIDANE, [&] {
    testwin1::Click("dani", "chkNista");
    seen.afterNone = CheckedRows();
    seen.noneBox = kit::GetChecked("dani", "chkNista");
    testwin1::Click("dani", "chkSvi");
    seen.afterAll = CheckedRows();
    seen.allBox = kit::GetChecked("dani", "chkSvi");
    kit::SetRowChecked("dani", "grid_dani", 3, false);  // Wednesday off again
    testwin1::Click("dani", "btnspremi");
  }));
  EXPECT_EQ(seen.afterNone, "");
  EXPECT_FALSE(seen.noneBox);
  EXPECT_EQ(seen.afterAll, "1234567");
  EXPECT_TRUE(seen.allBox);
  EXPECT_EQ(settings::ReadIniKey("DaniPokreni"), "123567");
}

// Title, size and place of both dialogs; a picture of each for a person to look at.
TEST_F(DayDialogs, DialogsSitBesideTheMainWindow) {
  RECT main{};
  GetWindowRect(static_cast<HWND>(kit::Handle("Win1")), &main);
  struct Form {
    void (*open)();
    const char* title;
    const char* picture;
  } forms[] = {{app::BIRAJDANE, "Dani snimanja", "dani_snimanja.png"},
               {app::BIRAJPOKRENIDANE, "Dani backupa", "dani_backupa.png"}};
  for (const Form& f : forms) {
    SCOPED_TRACE(f.title);
    RECT r{};
    std::string title;
    bool saved = false;
    EXPECT_TRUE(testwin1::DriveModal("dani", f.open, [&] {
      GetWindowRect(static_cast<HWND>(kit::Handle("dani")), &r);
      title = kit::GetTitle("dani");
      saved = testwin1::SavePng("dani", testwin1::ScreensFolder() + "\\" + f.picture);
      testwin1::CloseBox("dani");
    }));
    EXPECT_EQ(title, f.title);
    EXPECT_EQ(r.left - main.left, 250);
    EXPECT_EQ(r.top - main.top, 150);
    EXPECT_EQ(r.right - r.left, 160);
    EXPECT_EQ(r.bottom - r.top, 270);
    EXPECT_TRUE(saved);
  }
}

// How far a label's text reaches past the label's width on one line, in pixels, measured
// in the label's own font (0 or less: it fits).
int Overflow(HWND label) {
  int length = GetWindowTextLengthW(label);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(label, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), length, &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  RECT client{};
  GetClientRect(label, &client);
  return size.cx - client.right;
}

TEST(About, ShowsTheVersionAndClosesWithOk) {
  testwin1::Ensure();
  kit::Hide("Win1");  // opened from the tray while the main window is hidden there
  std::string title, version, maker, mail;
  RECT r{};
  bool saved = false;
  testsupport::BoxRecorder boxes;
  EXPECT_TRUE(testwin1::DriveModal("winabout", app::ABOUT, [&] {
    HWND link = static_cast<HWND>(kit::Handle("winabout", "lab3"));
    SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(link, WM_LBUTTONUP, 0, 0);
    title = kit::GetTitle("winabout");
    version = kit::GetCaption("winabout", "lab1");
    maker = kit::GetCaption("winabout", "lab2");
    mail = kit::GetCaption("winabout", "lab4");
    // Each text on one line of its label: a wrapped second line lies under the next label.
    for (const char* label : {"lab1", "lab2", "lab3", "lab4"}) {
      int over = Overflow(static_cast<HWND>(kit::Handle("winabout", label)));
      EXPECT_LE(over, 0) << label << " " << kit::GetCaption("winabout", label);
    }
    GetWindowRect(static_cast<HWND>(kit::Handle("winabout")), &r);
    saved = testwin1::SavePng("winabout", testwin1::ScreensFolder() + "\\about.png");
    testwin1::Click("winabout", "but1");
  }));
  kit::Show("Win1");
  EXPECT_FALSE(kit::IsDefined("winabout"));
  EXPECT_EQ(title, "O programu...");
  EXPECT_EQ(version, "Backup podataka V" + settings::State().cVersion);
  EXPECT_EQ(mail.rfind("e-mail: ", 0), 0u) << mail;
  // A made-up maker, as made up as the example.com addresses: no street number, no postal
  // code.
  EXPECT_NE(maker.find("example.com"), std::string::npos) << maker;
  EXPECT_EQ(maker.find_first_of("0123456789"), std::string::npos) << maker;
  EXPECT_EQ(r.right - r.left, 360);
  EXPECT_EQ(r.bottom - r.top, 240);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR(r.left, (work.right - work.left - 360) / 2, 1);
  EXPECT_TRUE(saved);
  // The web address opens in the browser (reported to the responder, nothing started).
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "SHELL");
  EXPECT_NE(boxes.boxes()[0].title.find("example.com"), std::string::npos)
      << boxes.boxes()[0].title;
}

std::string& UpdateStatus() {
  static std::string status;
  return status;
}

// Closes the update window once its check has ended (the scheduler is back on).
void CALLBACK CloseUpdateWindow(HWND, UINT, UINT_PTR, DWORD) {
  if (kit::IsDefined("winupd") && kit::IsVisible("winupd") && kit::GetTimerEnabled("Win1", "Timer1")) {
    UpdateStatus() = kit::GetCaption("winupd", "lab1");
    kit::Release("winupd");
  }
}

TEST(About, UpdateButtonOpensTheUpdateWindow) {
  testwin1::Ensure();
  testsupport::TempDir dir;
  settings::UseProgramFolder(dir.path());
  mail::SetUpdateHost({"127.0.0.1", 1});  // nothing listens: refused at once
  UpdateStatus().clear();
  testsupport::BoxRecorder boxes;
  EXPECT_TRUE(testwin1::DriveModal("winabout", app::ABOUT, [] {
    UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseUpdateWindow);
    testwin1::Click("winabout", "but2");
    KillTimer(nullptr, timer);
    testwin1::Click("winabout", "but1");
  }));
  settings::UseProgramFolder("");
  EXPECT_EQ(UpdateStatus(), "Spajanje nije uspjelo ...");
  EXPECT_TRUE(testsupport::FileExists(dir / "updbck.bat"));
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
