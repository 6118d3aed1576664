// The settings store and the option handlers over the real Win1.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <utility>

#include "app/app.h"
#include "kit/kit.h"
#include "kit/window.h"
#include "settings/settings.h"
#include "testsupport.h"

using testsupport::ReadFile;

namespace {

// Every kit call in this suite names this one window, which is built once for the whole suite, so
// its controls keep their state from test to test.
constexpr const char* W = "Win1";

// SetUp resets the program folder, the settings and grid2 only, so a test that changes any other
// control sets it back before it ends (check10, check4, Tab_1, txtMailPass).
class StoreTest : public ::testing::Test {
 protected:
  // The BoxRecorder here lives only while the window is defined, so boxes asked for during the
  // definition are counted by no test's recorder.
  static void SetUpTestSuite() {
    testsupport::BoxRecorder quiet;
    ASSERT_TRUE(app::DefineWin1("AUTOSTART"));
  }
  // The folder is switched first so that Key and every load or save in the test use this test's
  // own Backup.ini; grid2 must be emptied by hand because its rows outlive the test with the
  // window.
  void SetUp() override {
    settings::UseProgramFolder(dir.path());
    settings::Settings() = settings::BackupSettings{};
    kit::DeleteAllItems(W, "grid2");
  }
  // Pointing the store at "" keeps it from going on with the folder of a test that has ended.
  void TearDown() override { settings::UseProgramFolder(""); }

  // The bodies give only key lines, each ended by "\r\n"; the [Main] header is added here.
  void WriteIni(const std::string& body) { testsupport::WriteFile(dir / "Backup.ini", "[Main]\r\n" + body); }
  // Reads what the file holds, not what a control shows, so it tells a save apart from an edit.
  std::string Key(const std::string& key) { return settings::ReadIniKey(key); }

  // `boxes` records only this test's boxes; tests that add several compare with a count taken
  // before the step.
  testsupport::TempDir dir;
  testsupport::BoxRecorder boxes;
};

}  // namespace

// GETPARAM(false, ...) loads and GETPARAM(true) saves: with no file, the load writes the defaults
// and shows them, Rarpath stays empty, and only the first save writes the program folder into it.
TEST_F(StoreTest, FirstLoadWritesTheDefaultsAndShowsThem) {
  app::GETPARAM(false, "");
  EXPECT_EQ(Key("Odrediste"), "C:\\BACKUP");
  EXPECT_EQ(Key("Rarpath"), "");
  EXPECT_EQ(kit::GetText(W, "T_gdje"), "C:\\BACKUP");
  EXPECT_EQ(kit::GetText(W, "Txtm4"), "FIRMA: Backup podataka DD.MM.GGGG");
  EXPECT_EQ(kit::GetText(W, "Text11"), "04");
  EXPECT_TRUE(kit::GetChecked(W, "labcd8"));
  EXPECT_FALSE(kit::GetEnabled(W, "butspremi1"));
  app::GETPARAM(true);
  EXPECT_EQ(Key("Rarpath"), dir.path());
}

// Dir1 and Dir3 with a gap give two rows, and a save renumbers them to Dir1 and Dir2, clearing
// Dir3; 2 rows plus F3..F52 make 52, and the save keeps rows 1..50, so Dir50 is F50.
TEST_F(StoreTest, SourceRowsCloseUpAndStopAtFifty) {
  WriteIni("Dir1=C:\\A\r\nDir3=C:\\C\r\n");
  app::GETPARAM(false, "");
  ASSERT_EQ(kit::ItemCount(W, "grid2"), 2);
  EXPECT_EQ(kit::GetCell(W, "grid2", 2, 1), "C:\\C");
  app::GETPARAM(true);
  EXPECT_EQ(Key("Dir2"), "C:\\C");
  EXPECT_EQ(Key("Dir3"), "");

  for (int i = 3; i <= 52; ++i) kit::AddRow(W, "grid2", {"D:\\F" + std::to_string(i)});
  app::GETPARAM(true);
  EXPECT_EQ(kit::ItemCount(W, "grid2"), 50);
  EXPECT_EQ(Key("Dir50"), "D:\\F50");

  // A long path is saved whole.
  std::string deep = "\\\\?\\D:\\" + std::string(3000, 'd');
  // Row 2 gets a path of over 3000 characters, with its "\\?\" prefix, to show that the key is not
  // cut.
  kit::SetCell(W, "grid2", 2, 1, deep);
  app::GETPARAM(true);
  EXPECT_EQ(Key("Dir2"), deep);
}

// Editing the target enables butspremi1, the unsaved mark; the save trims both the control and the
// key.
TEST_F(StoreTest, TargetIsShownTrimmed) {
  app::GETPARAM(false, "");
  kit::SetText(W, "T_gdje", " E:\\BACKUP ");
  EXPECT_TRUE(kit::GetEnabled(W, "butspremi1"));
  app::GETPARAM(true);
  EXPECT_EQ(kit::GetText(W, "T_gdje"), "E:\\BACKUP");
  EXPECT_EQ(Key("Odrediste"), "E:\\BACKUP");
}

// Only an exact "N" unchecks labcd8, and only that case saves from inside the load; the box is
// checked and the settings reset before each case because SetUp runs once for the whole table.
TEST_F(StoreTest, DrawerFlagAndItsNestedSave) {
  struct Case {
    const char* ladica;
    bool checked;
    bool nestedSave;
  } cases[] = {{"", true, false}, {"n", true, false}, {"X", true, false}, {"N", false, true}};
  for (const Case& c : cases) {
    kit::SetChecked(W, "labcd8", true);
    WriteIni(std::string("Ladica=") + c.ladica + "\r\n");
    settings::Settings() = settings::BackupSettings{};
    app::GETPARAM(false, "");
    EXPECT_EQ(kit::GetChecked(W, "labcd8"), c.checked) << c.ladica;
    // Only the nested save writes the program folder as Rarpath.
    EXPECT_EQ(Key("Rarpath") == dir.path(), c.nestedSave) << c.ladica;
    // Whatever the flag, the load leaves nothing unsaved.
    EXPECT_FALSE(kit::GetEnabled(W, "butspremi1"));
  }
}

// A clear-text password found in the file is used as it stands; after the save the file no longer
// holds it, but the value in memory is unchanged.
TEST_F(StoreTest, PlainOldPasswordIsUsedAndProtectedAtTheNextSave) {
  WriteIni("MailPass=stara lozinka\r\n");
  app::GETPARAM(false, "");
  EXPECT_EQ(settings::Settings().MailPass, "stara lozinka");
  EXPECT_EQ(kit::GetText(W, "txtMailPass"), "stara lozinka");
  EXPECT_EQ(kit::GetTooltip(W, "txtMailPass"), "Password za prijavu na mail server");
  app::GETPARAM(true);
  EXPECT_EQ(ReadFile(dir / "Backup.ini").find("stara lozinka"), std::string::npos);
  EXPECT_EQ(settings::Settings().MailPass, "stara lozinka");
}

// Even with check10 checked, the save writes "N".
TEST_F(StoreTest, BurnFlagIsNeverTakenFromItsBox) {
  app::GETPARAM(false, "");
  kit::SetChecked(W, "check10", true);
  app::GETPARAM(true);
  EXPECT_EQ(Key("SnimiCD"), "N");
  kit::SetChecked(W, "check10", false);
}

// Non-numeric positions give position 0 in combo1 and device 0; the second load, with "3", shows
// that a numeric value is applied.
TEST_F(StoreTest, NonNumericPositionsSelectNothing) {
  WriteIni("BrisiGDkoliko=abc\r\nCDR=x1\r\nBrisiGD=D\r\n");
  app::GETPARAM(false, "");
  EXPECT_EQ(kit::GetPosition(W, "combo1"), 0);
  EXPECT_EQ(settings::State().nBurnerDevice, 0);
  WriteIni("BrisiGDkoliko=3\r\n");
  app::GETPARAM(false, "");
  EXPECT_EQ(kit::GetPosition(W, "combo1"), 3);
}

// An absent Kopiranje key leaves the setting "" and check5 unchecked; only the save writes "N".
TEST_F(StoreTest, MissingCopyKeyLeavesTheBoxAndTheNextSaveWritesN) {
  WriteIni("Odrediste=C:\\X\r\n");
  app::GETPARAM(false, "");
  EXPECT_EQ(settings::Settings().Kopiranje, "");
  EXPECT_FALSE(kit::GetChecked(W, "check5"));
  app::GETPARAM(true);
  EXPECT_EQ(Key("Kopiranje"), "N");
}

// Each box is turned on and then off: its listed controls must be enabled exactly when it is on,
// and where a field is given, that setting must read "D" or "N" to match; a nullptr field checks
// the enabling only.
TEST_F(StoreTest, CheckBoxHandlersFollowTheirBoxes) {
  app::GETPARAM(false, "");
  struct Case {
    const char* box;
    std::vector<const char*> enabled;
    std::string settings::BackupSettings::*field;
  } cases[] = {
      {"check1", {"Txtbrisi"}, nullptr},
      {"check2", {"combo1"}, nullptr},
      {"check3", {"txtMailServer", "txtMailPass", "Txtm4", "butm1", "check14", "labm1"}, nullptr},
      {"check4", {"Text11", "Text12"}, &settings::BackupSettings::AutoBackup},
      {"check5", {}, &settings::BackupSettings::Kopiranje},
      {"check6", {}, &settings::BackupSettings::Gasenje},
      {"checkZapisok", {}, &settings::BackupSettings::ZapisOK},
      {"check55", {}, &settings::BackupSettings::PakirajSifra},
  };
  for (const Case& c : cases) {
    for (bool on : {true, false}) {
      kit::SetChecked(W, c.box, on);
      for (const char* ctl : c.enabled) EXPECT_EQ(kit::GetEnabled(W, ctl), on) << c.box << ctl;
      if (c.field) { EXPECT_EQ(settings::Settings().*(c.field), on ? "D" : "N") << c.box; }
    }
  }
  // These controls stay enabled with check3 off, so they are not among the ones check3 governs.
  kit::SetChecked(W, "check3", false);
  for (const char* ctl : {"labm1a", "labm1b", "labm1c", "labm5", "Txtm5"})
    EXPECT_TRUE(kit::GetEnabled(W, ctl)) << ctl;
  kit::SetChecked(W, "check7", true);
  EXPECT_TRUE(kit::GetVisible(W, "btnstick"));
  kit::SetChecked(W, "check7", false);
  EXPECT_FALSE(kit::GetVisible(W, "btnstick"));
}

// With check4 on, SATIOK pads valid values to two digits ("7","" gives "07","00"), shows one box
// naming the first wrong part and leaves it as typed, and says nothing of a non-numeric hour
// ("ab","5" only pads the minute to "05").
TEST_F(StoreTest, ScheduledTimeCheck) {
  app::GETPARAM(false, "");
  struct Case {
    const char* hour;
    const char* minute;
    const char* hourAfter;
    const char* minuteAfter;
    const char* message;
  } cases[] = {
      {"7", "", "07", "00", nullptr},
      {"24", "00", "24", "00", "Krivo upisani sati:24"},
      {"04", "75", "04", "75", "Krivo upisane minute:75"},
      {"-1", "00", "-1", "00", "Krivo upisani sati:-1"},
      {"ab", "5", "ab", "05", nullptr},
  };
  kit::SetChecked(W, "check4", true);
  for (const Case& c : cases) {
    kit::SetText(W, "Text11", c.hour);
    kit::SetText(W, "Text12", c.minute);
    // Counting before each case ties each expected box to its own case.
    size_t before = boxes.boxes().size();
    app::SATIOK();
    EXPECT_EQ(kit::GetText(W, "Text11"), c.hourAfter);
    EXPECT_EQ(kit::GetText(W, "Text12"), c.minuteAfter);
    if (c.message) {
      ASSERT_EQ(boxes.boxes().size(), before + 1) << c.hour;
      EXPECT_EQ(boxes.boxes().back().text, c.message);
    } else {
      EXPECT_EQ(boxes.boxes().size(), before) << c.hour;
    }
  }
  // With scheduling off, SATIOK leaves "7" unpadded.
  kit::SetChecked(W, "check4", false);
  kit::SetText(W, "Text11", "7");
  app::SATIOK();
  EXPECT_EQ(kit::GetText(W, "Text11"), "7");
}

// The load at start-up checks the stored time: in the modes nobody watches its box must
// close by itself.
TEST_F(StoreTest, WrongStoredTimeIsToldWithoutWaitingWhenNobodyWatches) {
  // The same wrong hour is told on every load, and only the run mode "" waits for the user with a
  // plain MSGBOX; the three unattended modes get a TIMED box.
  const std::pair<const char*, const char*> cases[] = {
      {"", "MSGBOX"}, {"START", "TIMED"}, {"AUTOSTART", "TIMED"}, {"HIDE", "TIMED"}};
  WriteIni("AutoBackup=D\r\nSati=25\r\nMinute=10\r\n");
  for (const auto& [mode, kind] : cases) {
    app::SetRunMode(mode);
    size_t before = boxes.boxes().size();
    app::GETPARAM(false, "");
    ASSERT_EQ(boxes.boxes().size(), before + 1) << mode;
    EXPECT_EQ(boxes.boxes().back().kind, kind) << mode;
    EXPECT_EQ(boxes.boxes().back().text, "Krivo upisani sati:25") << mode;
  }
  app::SetRunMode("");
}

// A changed run command alone leaves butspremi2 off, while a mail server enables it; moving Tab_1
// to page 3 saves the mail key and disables the button.
TEST_F(StoreTest, SaveButtonRules) {
  app::GETPARAM(false, "");
  kit::SetText(W, "Textpokreni", "C:\\run.bat");
  EXPECT_FALSE(kit::GetEnabled(W, "butspremi2"));
  kit::SetText(W, "txtMailServer", "smtp.example.com");
  EXPECT_TRUE(kit::GetEnabled(W, "butspremi2"));
  kit::SetPosition(W, "Tab_1", 3);
  EXPECT_FALSE(kit::GetEnabled(W, "butspremi2"));
  EXPECT_EQ(Key("Mailserver"), "smtp.example.com");
  kit::SetPosition(W, "Tab_1", 1);
}

// Answer(1, "") stands for a cancelled folder dialog; DODAJDIR and TAKEDROP save at once (Dir1 and
// Dir4 are in the file without GETPARAM(true)), so butspremi1 stays off; the drop takes files as
// well as folders.
TEST_F(StoreTest, FolderListActions) {
  app::GETPARAM(false, "");
  // A cancelled folder dialog adds nothing.
  boxes.Answer(1, "");
  app::DODAJDIR();
  EXPECT_EQ(kit::ItemCount(W, "grid2"), 0);
  boxes.Answer(1, "C:\\Podaci");
  app::DODAJDIR();
  EXPECT_EQ(Key("Dir1"), "C:\\Podaci");
  app::TAKEDROP({"C:\\a.txt", "D:\\Mapa", "E:\\b.doc"});
  EXPECT_EQ(kit::ItemCount(W, "grid2"), 4);
  EXPECT_EQ(Key("Dir4"), "E:\\b.doc");
  EXPECT_FALSE(kit::GetEnabled(W, "butspremi1"));

  // Position 0 selects no row, so nothing goes; removing row 2 (C:\a.txt) moves D:\Mapa up from
  // row 3.
  kit::SetPosition(W, "grid2", 0);
  app::IZBACIDIR();
  EXPECT_EQ(kit::ItemCount(W, "grid2"), 4);
  kit::SetPosition(W, "grid2", 2);
  app::IZBACIDIR();
  EXPECT_EQ(kit::ItemCount(W, "grid2"), 3);
  EXPECT_EQ(kit::GetCell(W, "grid2", 2, 1), "D:\\Mapa");

  // The folder dialog's answer is trimmed and saved at once as Odrediste.
  boxes.Answer(1, "  F:\\Novi  ");
  app::ENDPATH();
  EXPECT_EQ(Key("Odrediste"), "F:\\Novi");
  // The target's dialog refuses a typed name that is no folder.
  EXPECT_EQ(boxes.boxes().back().kind, "FOLDER");
  EXPECT_TRUE(boxes.boxes().back().flags & BIF_VALIDATE);
  EXPECT_TRUE(boxes.boxes().back().flags & BIF_EDITBOX);

  // The shell request drops the embedded quote and wraps the whole path in one pair of quotes, so
  // "/root,C:\" stays inside the single path argument.
  kit::SetText(W, "T_gdje", "C:\\Ciljna mapa\" /root,C:\\");
  app::OTVORIODREDISTE();
  const kit::BoxRequest& shell = boxes.boxes().back();
  EXPECT_EQ(shell.kind, "SHELL");
  EXPECT_EQ(shell.text, "\"C:\\Ciljna mapa /root,C:\\\"");
}

namespace {

// Backup.ini held by another program: without sharing (`share` 0) nobody reads it; with
// FILE_SHARE_READ it can be read but not written.
class HeldFile {
 public:
  // With share mode 0, any other open fails; with FILE_SHARE_READ, readers succeed and writers
  // fail. OPEN_EXISTING makes held() false when the file is missing.
  HeldFile(const std::string& path, DWORD share)
      : h_(CreateFileW(kit::Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0,
                       nullptr)) {}
  ~HeldFile() { Free(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return h_ != INVALID_HANDLE_VALUE; }
  // Lets a test give the file back midway; resetting the handle keeps the destructor from closing
  // it twice.
  void Free() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

// Counts occurrences, not lines; stepping by one also counts overlaps, e.g. "aa" in "aaa" counts
// 2.
size_t LinesWith(const std::string& log, const std::string& text) {
  size_t n = 0;
  for (size_t pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1)) ++n;
  return n;
}

}  // namespace

// A load refused with error 32, a sharing violation, is told in a TIMED box and shows nothing; the
// later save then finds nothing loaded, so it loads instead of writing, and the file stays byte
// for byte the same.
TEST_F(StoreTest, AFileHeldAtStartIsNeitherWrittenNorShownUntilItIsRead) {
  const std::string file = "[Main]\r\nOdrediste=E:\\Prava\r\nAutoBackup=D\r\nSati=05\r\n";
  testsupport::WriteFile(dir / "Backup.ini", file);
  kit::SetText(W, "T_gdje", "");
  HeldFile held(dir / "Backup.ini", 0);
  ASSERT_TRUE(held.held());
  app::SetRunMode("AUTOSTART");
  app::GETPARAM(false, "AUTOSTART");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "TIMED") << "nobody may be there to close it";
  EXPECT_NE(boxes.boxes()[0].text.find("DOS ERROR: 32"), std::string::npos);
  EXPECT_NE(boxes.boxes()[0].text.find(dir / "Backup.ini"), std::string::npos);
  EXPECT_EQ(kit::GetText(W, "T_gdje"), "");

  kit::SetPosition(W, "Tab_1", 2);  // a save
  kit::SetPosition(W, "Tab_1", 1);
  held.Free();
  app::GETPARAM(true);  // nothing was loaded: nothing is written, and the load is tried again
  app::SetRunMode("");
  EXPECT_EQ(ReadFile(dir / "Backup.ini"), file);
  EXPECT_EQ(kit::GetText(W, "T_gdje"), "E:\\Prava");
  EXPECT_EQ(settings::Settings().AutoBackup, "D");
  // The failed load is told once in a box and once in the log; the retry adds neither.
  EXPECT_EQ(boxes.boxes().size(), 1u) << "said once";
  EXPECT_EQ(LinesWith(ReadFile(dir / "backup.log"), dir / "Backup.ini"), 1u);
  // Only this second save, after a real load, writes.
  app::GETPARAM(true);
  EXPECT_EQ(Key("Rarpath"), dir.path());
}

// Inside the block the load fails; the block's end closes the handle, and TASKER, the scheduler
// tick, retries the load, which brings AutoBackup "D" and hour "05" into the settings and the
// control.
TEST_F(StoreTest, TheSchedulerTickTriesAFailedLoadAgain) {
  testsupport::WriteFile(dir / "Backup.ini", "[Main]\r\nAutoBackup=D\r\nSati=05\r\n");
  kit::SetChecked(W, "check4", false);
  {
    HeldFile held(dir / "Backup.ini", 0);
    app::GETPARAM(false, "");
  }
  EXPECT_EQ(settings::Settings().AutoBackup, "N");
  app::TASKER("");
  EXPECT_EQ(settings::Settings().AutoBackup, "D");
  EXPECT_EQ(kit::GetText(W, "Text11"), "05");
  kit::SetChecked(W, "check4", false);
}

// The page changes and IZLAZ("HIDE") each try to save while writing is refused, yet the failure is
// told once, in a box and in one log line; the edits and the unsaved mark survive, so the save
// after Free writes them.
TEST_F(StoreTest, AFailedSaveIsToldOnceAndKeepsTheEdits) {
  app::GETPARAM(false, "");
  HeldFile held(dir / "Backup.ini", FILE_SHARE_READ);
  ASSERT_TRUE(held.held());
  kit::SetText(W, "T_gdje", "F:\\Moje");
  kit::SetText(W, "Txtm4", "Moj naslov");
  for (int page : {2, 3, 1}) kit::SetPosition(W, "Tab_1", page);
  app::IZLAZ("HIDE");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "EXCLAMATION");
  EXPECT_NE(boxes.boxes()[0].text.find(dir / "Backup.ini"), std::string::npos);
  EXPECT_EQ(LinesWith(ReadFile(dir / "backup.log"), dir / "Backup.ini"), 1u);
  EXPECT_EQ(kit::GetText(W, "T_gdje"), "F:\\Moje") << "the edits stay";
  EXPECT_EQ(kit::GetText(W, "Txtm4"), "Moj naslov");
  EXPECT_TRUE(kit::GetEnabled(W, "butspremi1")) << "still unsaved";

  held.Free();
  app::GETPARAM(true);
  EXPECT_EQ(Key("Odrediste"), "F:\\Moje");
  EXPECT_EQ(Key("Subject"), "Moj naslov");
  EXPECT_FALSE(kit::GetEnabled(W, "butspremi1"));
}

// The size check keeps index size-6 valid, and swapping 'A' and 'B' makes sure the character
// really changes.
TEST_F(StoreTest, AMailPasswordThatDoesNotUnprotectIsToldAndNotUsed) {
  // A protected block whose signature does not match, as one from another computer.
  std::string spoilt = settings::ProtectSecret("tajna");
  ASSERT_GT(spoilt.size(), 12u);
  char& c = spoilt[spoilt.size() - 6];
  c = c == 'A' ? 'B' : 'A';
  WriteIni("MailPass=" + spoilt + "\r\n");
  kit::SetText(W, "txtMailPass", "");
  app::GETPARAM(false, "");
  EXPECT_EQ(settings::Settings().MailPass, "");
  EXPECT_EQ(kit::GetText(W, "txtMailPass"), "");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "TIMED");
  EXPECT_NE(boxes.boxes()[0].text.find("MailPass"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "backup.log").find("MailPass"), std::string::npos);

  // Until a new password is typed, saves write back the stored block unchanged and tell nothing
  // more.
  app::GETPARAM(true);
  EXPECT_EQ(Key("MailPass"), spoilt) << "kept until a new one is typed";
  EXPECT_EQ(boxes.boxes().size(), 1u) << "said once";
  kit::SetText(W, "txtMailPass", "nova");
  app::GETPARAM(true);
  EXPECT_NE(Key("MailPass"), spoilt);
  EXPECT_EQ(settings::Settings().MailPass, "nova");
  kit::SetText(W, "txtMailPass", "");
}

// A password that a run packing with it would refuse is told as soon as the settings hold
// it: once per cause (saving it again says nothing), again when the cause changes or comes
// back, in a box that closes itself in the modes nobody watches, and never by its value.
TEST_F(StoreTest, AnArchivePasswordARunWouldRefuseIsToldOncePerCause) {
  // The destructor resets check55, check5 and the run mode even when an ASSERT ends the test
  // early.
  struct Off {
    ~Off() {
      kit::SetChecked(W, "check55", false);
      kit::SetChecked(W, "check5", false);
      app::SetRunMode("");
    }
  } off;
  // The log line holds the cause and this tail on one line, while the box puts the tail on a line
  // of its own.
  const std::string tail = ". Backup neće biti napravljen.";
  WriteIni("PakirajSifra=D\r\nSifraArhive=tajna%\r\n");
  app::SetRunMode("HIDE");
  app::GETPARAM(false, "");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "TIMED");
  EXPECT_EQ(boxes.boxes()[0].title, "Backup.ini");
  EXPECT_EQ(boxes.boxes()[0].text,
            "Šifra arhive nije ispravna: šifra sadrži znak %.\r\nBackup neće biti napravljen.\r\n\r\n"
            "Upišite ispravnu šifru u ključ SifraArhive datoteke " + dir / "Backup.ini" +
                " ili isključite pakiranje sa šifrom.");
  // Saving and switching pages with the same password tell nothing new.
  app::GETPARAM(true);
  kit::SetPosition(W, "Tab_1", 2);
  kit::SetPosition(W, "Tab_1", 1);
  EXPECT_EQ(boxes.boxes().size(), 1u) << "an unchanged password is told once";

  // With run mode "" the boxes are EXCLAMATION, not TIMED.
  app::SetRunMode("");
  // Each case follows the one before it: a cause is told when it differs from the last.
  const struct {
    bool on;    // check55: packing with a password
    bool copy;  // check5: copy mode, which packs nothing
    const char* password;
    const char* problem;  // nullptr: nothing to tell
  } cases[] = {
      {true, false, "", "šifra arhive nije upisana"},
      {true, false, "a\"b", "šifra sadrži znak \""},
      {true, false, "a\x01" "b", "šifra sadrži kontrolni znak"},
      {true, false, "kraj\\", "šifra završava znakom \\"},
      {true, false, "dobra", nullptr},
      {false, false, "tajna%", nullptr},
      {true, true, "tajna%", nullptr},
      {true, false, "tajna%", "šifra sadrži znak %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    kit::SetChecked(W, "check55", c.on);
    kit::SetChecked(W, "check5", c.copy);
    settings::Settings().SifraArhive = c.password;
    size_t before = boxes.boxes().size();
    app::GETPARAM(true);
    if (!c.problem) {
      EXPECT_EQ(boxes.boxes().size(), before);
      continue;
    }
    ASSERT_EQ(boxes.boxes().size(), before + 1);
    EXPECT_EQ(boxes.boxes().back().kind, "EXCLAMATION");
    EXPECT_EQ(boxes.boxes().back().text.rfind(std::string("Šifra arhive nije ispravna: ") + c.problem + ".\r\n", 0), 0u);
  }
  std::string log = ReadFile(dir / "backup.log");
  EXPECT_EQ(LinesWith(log, "Šifra arhive nije ispravna: šifra sadrži znak %" + tail), 2u);
  EXPECT_EQ(LinesWith(log, "Šifra arhive nije ispravna: šifra arhive nije upisana" + tail), 1u);
  EXPECT_EQ(LinesWith(log, "Šifra arhive nije ispravna: "), 6u);
  EXPECT_EQ(log.find("tajna"), std::string::npos);
}

// A folder whose name has letters outside Windows-1250 cannot be kept: refused where it
// comes in, so no row or setting ever names another folder.
TEST_F(StoreTest, FolderNamesOutsideWindows1250AreRefusedWhereTheyComeIn) {
  // The Cyrillic path comes in three ways: the add-folder dialog, the target dialog and a paste
  // into the edit. Each is refused with a STOP box naming U+0414, and the save leaves the keys as
  // they were.
  app::GETPARAM(false, "");
  const std::wstring cyrillic = L"C:\\\u0414\u043E\u043A\u0443\u043C\u0435\u043D\u0442\u0438";
  boxes.AnswerWide(1, cyrillic);
  app::DODAJDIR();
  EXPECT_EQ(kit::ItemCount(W, "grid2"), 0);
  boxes.AnswerWide(1, cyrillic);
  app::ENDPATH();
  EXPECT_EQ(kit::GetText(W, "T_gdje"), "C:\\BACKUP");
  SendMessageW(static_cast<HWND>(kit::Handle(W, "T_gdje")), EM_REPLACESEL, TRUE,
               reinterpret_cast<LPARAM>(cyrillic.c_str()));
  EXPECT_EQ(kit::GetText(W, "T_gdje"), "C:\\BACKUP");
  size_t refusals = 0;
  for (const kit::BoxRequest& b : boxes.boxes())
    refusals += b.kind == "STOP" && b.text.find("U+0414") != std::string::npos;
  EXPECT_EQ(refusals, 3u);
  app::GETPARAM(true);
  EXPECT_EQ(Key("Odrediste"), "C:\\BACKUP");
  EXPECT_EQ(Key("Dir1"), "");
}

// Another instance (the service's) saves while this one runs: a save here keeps its values
// for the keys this instance did not change, and the controls then show them, an emptied
// text too, so no later save puts the old one back.
TEST_F(StoreTest, AnotherInstancesSavedValuesAreKeptAndShown) {
  // WriteIniKey changes the file behind this instance's back. This instance edits only Textnaziv,
  // so its save keeps the other instance's Odrediste and empty Pokreni and shows them; the second
  // round shows that a later save does not restore "C:\poslije.bat".
  WriteIni("Odrediste=E:\\Stara\r\nNazivbck=Stari_DDMMGG\r\nPokreni=C:\\poslije.bat\r\n"
           "Sati=04\r\n");
  app::GETPARAM(false, "");
  ASSERT_EQ(kit::GetText(W, "Textpokreni"), "C:\\poslije.bat");
  settings::WriteIniKey("Odrediste", "G:\\Njihova");
  settings::WriteIniKey("Pokreni", "");
  kit::SetText(W, "Textnaziv", "Moj_DDMMGG");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    app::GETPARAM(true);
    EXPECT_EQ(Key("Odrediste"), "G:\\Njihova");
    EXPECT_EQ(Key("Pokreni"), "");
    EXPECT_EQ(Key("Nazivbck"), "Moj_DDMMGG");
    EXPECT_EQ(kit::GetText(W, "T_gdje"), "G:\\Njihova");
    EXPECT_EQ(kit::GetText(W, "Textpokreni"), "");
  }
}

// A Notepad "Unicode" file with a source folder whose letters Windows-1250 lacks: the grid
// shows it with "?", the user is told once, and a save keeps its letters even when the
// row moves up.
TEST_F(StoreTest, AValueWithLettersWindows1250LacksIsToldAndKeptInTheFile) {
  // Builds a UTF-16LE file: the FF FE mark, then each 16-bit wchar_t as low byte and then high
  // byte.
  const std::wstring file = L"[Main]\r\nDir1=C:\\Računi\r\nDir2=D:\\España Ω\r\n";
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : file) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  testsupport::WriteFile(dir / "Backup.ini", bytes);
  app::GETPARAM(false, "");
  ASSERT_EQ(kit::ItemCount(W, "grid2"), 2);
  EXPECT_EQ(kit::GetCell(W, "grid2", 1, 1), "C:\\Računi");
  // ñ and Ω have no Windows-1250 code, so the grid shows "?" for each, and one box names both code
  // points for key Dir2.
  EXPECT_EQ(kit::GetCell(W, "grid2", 2, 1), "D:\\Espa?a ?");
  size_t told = 0;
  for (const kit::BoxRequest& box : boxes.boxes())
    told += box.text.find("ključa Dir2") != std::string::npos && box.text.find("U+00F1 U+03A9") != std::string::npos;
  EXPECT_EQ(told, 1u);

  // Deleting row 1 moves the Spanish path to Dir1; two saves show that its letters survive and
  // that nothing is told again.
  kit::DeleteRow(W, "grid2", 1);
  app::GETPARAM(true);
  app::GETPARAM(true);
  EXPECT_EQ(kit::GetCell(W, "grid2", 1, 1), "D:\\Espa?a ?");
  std::wstring text;
  const std::string saved = ReadFile(dir / "Backup.ini");
  ASSERT_EQ(saved.substr(0, 2), "\xFF\xFE");
  // Decodes the saved bytes back to UTF-16, pairing them as the file was built.
  for (size_t i = 2; i + 1 < saved.size(); i += 2)
    text += static_cast<wchar_t>(static_cast<unsigned char>(saved[i]) | static_cast<unsigned char>(saved[i + 1]) << 8);
  const std::wstring moved = L"Dir1=D:\\España Ω\r\n";
  EXPECT_NE(text.find(moved), std::wstring::npos);
  EXPECT_NE(text.find(L"Dir2=\r\n"), std::wstring::npos);
  told = 0;
  for (const kit::BoxRequest& box : boxes.boxes()) told += box.text.find("ključa Dir") != std::string::npos;
  EXPECT_EQ(told, 1u) << "told once, not again under its new key";
}
