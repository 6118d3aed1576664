// The CD/DVD page of the real Win1: codes and speeds as shown, the chosen device's panel,
// the tray buttons, the burn log, and the loads that find no usable control.
#include <gtest/gtest.h>

#include <windows.h>

#include "media_fixture.h"
#include "modal.h"

using mediatest::W;

namespace {

// Each test starts with combo2 empty and check10 unchecked, so no device list or writing switch is
// carried over from an earlier test.
class PageTest : public mediatest::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    kit::DeleteAllItems(W, "combo2");
    kit::SetChecked(W, "check10", false);
  }
  // Builds the list the way the page shows it: the devices in order, then the ISO entry last. With
  // two devices, positions 1 and 2 are the writers and position 3 is the image choice.
  void Fill(const std::vector<std::string>& devices) {
    kit::DeleteAllItems(W, "combo2");
    for (const auto& d : devices) kit::AddItem(W, "combo2", d);
    kit::AddItem(W, "combo2", media::kIsoEntry);
  }
  // Puts the body under a [Main] header with CRLF line ends, so each key in the body is read from
  // that section.
  void WriteIni(const std::string& body) {
    testsupport::WriteFile(dir / "Backup.ini", "[Main]\r\n" + body);
  }
  // Gives null when no box was recorded, so tests can ASSERT_NE before they read a field.
  const kit::BoxRequest* Last() { return boxes.boxes().empty() ? nullptr : &boxes.boxes().back(); }
};

// The rows fit 176.4 per CD 1x and 1385 per DVD 1x. For example, 7056 / 176.4 = 40, 22160 / 1385 =
// 16, and as a CD 22160 / 176.4 ≈ 125.6, which is shown as 126x.
TEST(CodesAndSpeeds, TextsAsShown) {
  struct Speed {
    double kbs;
    bool dvd;
    const char* shown;
  } speeds[] = {
      {7056, false, "40x"},   {22160, true, "16x"}, {22160, false, "126x"},
      {3462.5, true, "3x"},  // 2.5 times: halves away from zero
      {0, false, "0x"},       {1385, true, "1x"},
  };
  // Streaming kbs makes a failing row name its input.
  for (const auto& s : speeds) EXPECT_EQ(media::SpeedText(s.kbs, s.dvd), s.shown) << s.kbs;

  // The function pointer lets both text functions share one table of codes.
  struct Code {
    std::string (*text)(long);
    long code;
    const char* shown;
  } codes[] = {
      {media::BurnerStateText, 0, "Spreman"},   {media::BurnerStateText, 4, "Završavam"},
      {media::BurnerStateText, 8, "Greška snimanja"}, {media::BurnerStateText, 9, "?9"},
      {media::MediaTypeText, 0, "-"},           {media::MediaTypeText, 11, "DVDPLUSR"},
      {media::MediaTypeText, 15, "DDCDRW"},     {media::MediaTypeText, 16, "?16"},
      {media::MediaTypeText, -1, "?-1"},
  };
  // Codes outside the known range fall back to "?" followed by the number, negatives included,
  // e.g. 9 gives "?9" and -1 gives "?-1".
  for (const auto& c : codes) EXPECT_EQ(c.text(c.code), c.shown) << c.code;
}

TEST_F(PageTest, ChosenDeviceFillsThePanelInItsMediumsUnits) {
  auto& fake = Loaded();
  fake.devices = {"Writer A", "Writer B"};
  fake.disc = 5;  // DVDR
  Fill(fake.devices);
  kit::SetPosition(W, "combo2", 2);  // runs POKAZICDR
  // The control gets the zero-based index (position 2 becomes device 1), while nBurnerDevice keeps
  // the combo position.
  EXPECT_EQ(fake.selected, 1);
  EXPECT_EQ(settings::State().nBurnerDevice, 2);
  EXPECT_EQ(kit::GetCaption(W, "labcd3"), "Spreman");
  EXPECT_EQ(kit::GetCaption(W, "labcd5"), "9.9 test");
  // The same text is expected as both the caption and the tooltip.
  EXPECT_EQ(kit::GetTooltip(W, "labcd5"), "9.9 test");
  EXPECT_EQ(kit::GetCaption(W, "labcd7"), "DA");
  EXPECT_EQ(kit::GetCaption(W, "labcd19"), "DVDR");
  EXPECT_EQ(kit::GetCaption(W, "labcd11"), "40x");  // always CD units
  EXPECT_EQ(kit::GetCaption(W, "labcd13"), "5x");
  EXPECT_EQ(kit::GetCaption(W, "labcd15"), "DA");
  EXPECT_EQ(kit::GetCaption(W, "labcd17"), "16x");

  // A DDCDR medium counts as CD; no medium, no writer.
  fake.disc = 14;
  // With both flags false, both yes/no labels turn from "DA" to "NE".
  fake.ready = false;
  fake.burner = false;
  // Called directly because the combo position has not changed, so no selection event would
  // refresh the panel.
  media::POKAZICDR();
  EXPECT_EQ(kit::GetCaption(W, "labcd19"), "DDCDR");
  // This is the 22160 entry of the speed table again: 16x as a DVD above, 126x now that the medium
  // counts as CD.
  EXPECT_EQ(kit::GetCaption(W, "labcd17"), "126x");
  EXPECT_EQ(kit::GetCaption(W, "labcd7"), "NE");
  EXPECT_EQ(kit::GetCaption(W, "labcd15"), "NE");

  // "ISO datoteka" leaves every label as it was and selects nothing.
  fake.calls.clear();
  kit::SetPosition(W, "combo2", 3);
  EXPECT_EQ(fake.Count("SELECTDEVICE"), 0);
  EXPECT_EQ(kit::GetCaption(W, "labcd19"), "DDCDR");

  // No selection shows device 0; a failing count shows nothing.
  kit::SetPosition(W, "combo2", 0);
  media::POKAZICDR();
  // With no selection, device 0 is used and the stored choice becomes 1, i.e. index plus one.
  EXPECT_EQ(fake.selected, 0);
  EXPECT_EQ(settings::State().nBurnerDevice, 1);
  // When the device count fails, the refresh stops before it selects any device.
  fake.countFails = true;
  fake.calls.clear();
  media::POKAZICDR();
  EXPECT_EQ(fake.Count("SELECTDEVICE"), 0);
}

// Loaded() is never called here, so there is no control. The "-" caption is a marker that would
// change if the panel were refreshed.
TEST_F(PageTest, NothingHappensWhileNoControlIsLoaded) {
  kit::SetCaption(W, "labcd3", "-");
  Fill({"Writer A"});
  // Choosing a device would normally refresh the panel.
  kit::SetPosition(W, "combo2", 1);
  media::OTVORILADICU();
  media::ZATVORILADICU();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(kit::GetCaption(W, "butotv"), "Otvori");
  EXPECT_EQ(kit::GetCaption(W, "labcd3"), "-");
}

// The two button captions swap between the idle and done texts: opening marks butotv as open and
// resets butzat, and closing does the reverse.
TEST_F(PageTest, TrayButtons) {
  auto& fake = Loaded();
  media::OTVORILADICU();
  EXPECT_EQ(kit::GetCaption(W, "butotv"), "Otvorena");
  EXPECT_EQ(kit::GetCaption(W, "butzat"), "Zatvori");
  media::ZATVORILADICU();
  EXPECT_EQ(kit::GetCaption(W, "butotv"), "Otvori");
  EXPECT_EQ(kit::GetCaption(W, "butzat"), "Zatvorena");
  // From here each tray call fails and shows its own box. The captions keep the state from the
  // last successful call.
  fake.trayWorks = false;
  media::OTVORILADICU();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Last()->text, "Ne mogu otvoriti ladicu.");
  media::ZATVORILADICU();
  EXPECT_EQ(Last()->text, "Ne mogu zatvoriti ladicu.");
  EXPECT_EQ(kit::GetCaption(W, "butotv"), "Otvori");
  EXPECT_EQ(fake.Count("EJECTMEDIUM"), 2);
}

// Only check10 stays enabled, so writing can be switched on again from the same page.
TEST_F(PageTest, SwitchEnablesThePageButNeverItself) {
  media::SNIMITABVIDLJIV(false);
  for (const char* c : {"combo2", "labcd19", "FRAME3", "butref", "butlog", "butzat", "btnDani"})
    EXPECT_FALSE(kit::GetEnabled(W, c)) << c;
  EXPECT_TRUE(kit::GetEnabled(W, "check10"));
  media::SNIMITABVIDLJIV(true);
  EXPECT_TRUE(kit::GetEnabled(W, "combo2"));
}

TEST_F(PageTest, MissingControlFile) {
  // Somebody at the screen: told, and writing goes off.
  settings::Settings().SnimiCD = "D";
  kit::SetChecked(W, "check10", true);  // runs SNIMIDANE(false)
  // The box is unchecked again and SnimiCD is stored as "N", so a person is not asked again on the
  // next run.
  EXPECT_FALSE(kit::GetChecked(W, "check10"));
  EXPECT_EQ(settings::Settings().SnimiCD, "N");
  EXPECT_FALSE(settings::State().lBurnerReady);
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Last()->kind, "INFO");
  EXPECT_EQ(Last()->text, "Snimanje na CD/DVD nije moguće!\r\n\r\nActiveX komponenta MCDBX.OCX "
                          "nije pronađena u \r\n" + dir.path());

  // Nobody there: no box, the setting kept, a line in backup.log.
  settings::State().lUnattended = true;
  // Counting the boxes first shows that this unattended attempt adds none.
  size_t before = boxes.boxes().size();
  settings::Settings().SnimiCD = "D";
  kit::SetChecked(W, "check10", true);
  EXPECT_EQ(boxes.boxes().size(), before);
  EXPECT_TRUE(kit::GetChecked(W, "check10"));
  EXPECT_EQ(settings::Settings().SnimiCD, "D");
  EXPECT_FALSE(settings::State().lBurnerReady);
  // The log line has plain spaces where the box text has CRLF pairs.
  EXPECT_NE(Log("backup.log").find("ActiveX komponenta MCDBX.OCX nije pronađena u " + dir.path()),
            std::string::npos);
}

TEST_F(PageTest, UnregisteredControlAsksOnlyWhenSomebodyCanAnswer) {
  // Other tests of the prefix register the stand-in: taken out of the registry here, as
  // regsvr32 /u does (the tests that need it register it again).
  if (HMODULE ocx = LoadLibraryW(kit::Wide(testsupport::ProgramFolder() + "\\mcdbx.ocx").c_str())) {
    // The entry point is cast through void* to the no-argument HRESULT signature of
    // DllUnregisterServer. A null result is checked before the call.
    auto unregister = reinterpret_cast<HRESULT(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(ocx, "DllUnregisterServer")));
    if (unregister) unregister();
  }
  // A file of that name that was never registered.
  testsupport::WriteFile(dir / "mcdbx.ocx", "MZ");
  const std::string question = "Kontrola MCDBX.OCX nije registrirana.\r\n\r\nŽeliš li sada "
                               "registrirati komponentu?\r\n\r\n(regsvr32 " + dir.path() +
                               "\\mcdbx.ocx)";

  // No: writing off, said why.
  boxes.Answer(IDNO);
  kit::SetChecked(W, "check10", true);
  ASSERT_GE(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].kind, "YESNO");
  EXPECT_EQ(boxes.boxes()[0].text, question);
  // Unlike the missing-file text, this one ends with ". " and names no folder.
  EXPECT_EQ(Last()->text, "Snimanje na CD/DVD nije moguće!\r\n\r\nActiveX komponenta MCDBX.OCX "
                          "nije pronađena. ");
  EXPECT_FALSE(kit::GetChecked(W, "check10"));

  // Yes: regsvr32 elevated; the box stays checked, the control is not loaded yet.
  size_t before = boxes.boxes().size();
  // Two answers are queued. The two expected requests are the question and a SHELL request whose
  // title holds the verb and the program, and whose text holds the quoted path.
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  kit::SetChecked(W, "check10", true);
  ASSERT_EQ(boxes.boxes().size(), before + 2);
  EXPECT_EQ(boxes.boxes()[before + 1].kind, "SHELL");
  EXPECT_EQ(boxes.boxes()[before + 1].title, "runas regsvr32.exe");
  EXPECT_EQ(boxes.boxes()[before + 1].text, "\"" + dir.path() + "\\mcdbx.ocx\"");
  EXPECT_TRUE(kit::GetChecked(W, "check10"));
  // Registration was only requested, so the burner is still not ready.
  EXPECT_FALSE(settings::State().lBurnerReady);

  // Unattended: no box at all, the setting kept, a line in backup.log.
  kit::SetChecked(W, "check10", false);
  settings::State().lUnattended = true;
  before = boxes.boxes().size();
  settings::Settings().SnimiCD = "D";
  kit::SetChecked(W, "check10", true);
  EXPECT_EQ(boxes.boxes().size(), before);
  EXPECT_TRUE(kit::GetChecked(W, "check10"));
  EXPECT_EQ(settings::Settings().SnimiCD, "D");
  EXPECT_NE(Log("backup.log").find("Kontrola MCDBX.OCX nije registrirana"), std::string::npos);
}

TEST_F(PageTest, StoredBurnerChoiceSurvivesAControlThatIsNotThere) {
  WriteIni("CDR=2\r\nSnimiCD=D\r\n");
  settings::State().lUnattended = true;
  // No control lists any devices, so combo2 stays empty after reading the parameters.
  app::GETPARAM(false, "");
  EXPECT_EQ(kit::ItemCount(W, "combo2"), 0);
  // Saving with an empty list must still keep CDR=2 in the file and in the state.
  app::GETPARAM(true);
  EXPECT_EQ(settings::ReadIniKey("CDR"), "2");
  EXPECT_EQ(settings::State().nBurnerDevice, 2);
}

TEST_F(PageTest, BurnLogViewer) {
  // With no Snimanje.log there is only a message box.
  media::POKAZILOG();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Last()->kind, "MSGBOX");
  EXPECT_EQ(Last()->text, "Log nije pronađen!");

  testsupport::WriteFile(dir / "Snimanje.log", "15.12.26 08:00:00 : Početak snimanja na CD/DVD\t\r\n");
  kit::Point win1 = kit::WindowPos(W);
  // InModal runs POKAZILOG and makes the checks while the winlog window is open. It reports
  // whether that window appeared.
  bool shown = mediatest::InModal("winlog", media::POKAZILOG, [&] {
    EXPECT_EQ(kit::GetTitle("winlog"), "Pregled loga snimanja na CD/DVD");
    EXPECT_EQ(kit::GetText("winlog", "edit1"), "15.12.26 08:00:00 : Početak snimanja na CD/DVD\t\r\n");
    EXPECT_EQ(kit::WindowPos("winlog").x, win1.x);
    // The viewer is placed at Win1's x and 80 below Win1's y.
    EXPECT_EQ(kit::WindowPos("winlog").y, win1.y + 80);
  });
  EXPECT_TRUE(shown);
}

}  // namespace
