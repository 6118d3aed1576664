#include <gtest/gtest.h>

#include <windows.h>

#include "settings/settings.h"
#include "testsupport.h"

using namespace settings;
using testsupport::ReadFile;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  void SetUp() override { UseProgramFolder(dir.path()); }
  void TearDown() override { UseProgramFolder(""); }
  std::string ini() const { return dir / "Backup.ini"; }
};

// Key names of the file in the order they stand.
std::vector<std::string> KeysInFile(const std::string& text) {
  std::vector<std::string> keys;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    size_t eq = line.find('=');
    if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return keys;
}

}  // namespace

TEST_F(StoreTest, FirstSaveWritesEveryKeyInItsFixedOrder) {
  BackupSettings defaults;
  ASSERT_TRUE(SaveSettingsFile(defaults));
  std::string text = ReadFile(ini());
  EXPECT_EQ(text.rfind("[Main]", 0), 0u);
  std::vector<std::string> keys = KeysInFile(text);
  ASSERT_EQ(keys.size(), 82u);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], SettingKeys()[i].name);
  EXPECT_EQ(keys[0], "Dir1");
  EXPECT_EQ(keys[50], "Odrediste");
  EXPECT_EQ(keys[81], "SifraArhive");
  EXPECT_NE(text.find("Odrediste=C:\\BACKUP\r\n"), std::string::npos);
  EXPECT_NE(text.find("Brisiext=fax,tif,gif,pdf,grp,txt,dcx,jpg\r\n"), std::string::npos);
  EXPECT_NE(text.find("Rarpath=\r\n"), std::string::npos);
  EXPECT_NE(text.find("Ladica=D\r\n"), std::string::npos);
}

TEST_F(StoreTest, RoundTripKeepsCroatianLettersAndLongValues) {
  BackupSettings s;
  s.Dir[0] = "D:\\Računi\\Šifre Ćićo Žđ";
  s.Odrediste = " E:\\BACKUP ";
  s.Pokreni = std::string(70000, 'p');
  ASSERT_TRUE(SaveSettingsFile(s));
  BackupSettings back;
  ASSERT_TRUE(LoadSettingsFile(back));
  EXPECT_EQ(back.Dir[0], s.Dir[0]);
  // The value goes to the profile functions with its blanks; they give it back trimmed.
  EXPECT_EQ(back.Odrediste, "E:\\BACKUP");
  EXPECT_EQ(back.Pokreni.size(), 70000u);
  EXPECT_NE(ReadFile(ini()).find("D:\\Računi\\Šifre Ćićo Žđ"), std::string::npos);
}

TEST_F(StoreTest, SecretsAreStoredProtectedAndOldPlainValuesAccepted) {
  BackupSettings s;
  s.MailPass = "tajna lozinka";
  s.SifraArhive = "arhiva123";
  ASSERT_TRUE(SaveSettingsFile(s));
  std::string text = ReadFile(ini());
  EXPECT_EQ(text.find("tajna"), std::string::npos);
  EXPECT_EQ(text.find("arhiva123"), std::string::npos);
  BackupSettings back;
  ASSERT_TRUE(LoadSettingsFile(back));
  EXPECT_EQ(back.MailPass, "tajna lozinka");
  EXPECT_EQ(back.SifraArhive, "arhiva123");

  // A plain value from an older file or a hand edit, even one that looks like Base64.
  for (const char* old : {"abcd", "lozinka!", "QUJD"}) {
    WriteIniKey("MailPass", old);
    BackupSettings loaded;
    ASSERT_TRUE(LoadSettingsFile(loaded));
    EXPECT_EQ(loaded.MailPass, old);
    ASSERT_TRUE(SaveSettingsFile(loaded));
    EXPECT_NE(ReadIniKey("MailPass"), old);
    BackupSettings again;
    LoadSettingsFile(again);
    EXPECT_EQ(again.MailPass, old);
  }
}

TEST_F(StoreTest, MissingKeysReadEmptyAndUnknownKeysStay) {
  testsupport::WriteFile(ini(), "[Main]\r\nDaniPokreni=124\r\nodrediste=X:\\B\r\n");
  BackupSettings s;
  ASSERT_TRUE(LoadSettingsFile(s));
  EXPECT_EQ(s.Odrediste, "X:\\B");  // key names match without regard to case
  EXPECT_EQ(s.Kopiranje, "");
  EXPECT_EQ(s.Ladica, "");
  ASSERT_TRUE(SaveSettingsFile(s));
  EXPECT_EQ(ReadIniKey("DaniPokreni"), "124");
}

TEST_F(StoreTest, FileThatCannotBeOpenedShowsTheErrorAndEmptiesFields) {
  ASSERT_TRUE(SaveSettingsFile(BackupSettings{}));
  HANDLE h = CreateFileW(kit::Wide(ini()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  testsupport::BoxRecorder boxes;
  BackupSettings s;
  EXPECT_FALSE(LoadSettingsFile(s));
  EXPECT_FALSE(SaveSettingsFile(s));
  CloseHandle(h);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "Error opening a file INI. DOS ERROR: 32");
  EXPECT_EQ(s.Odrediste, "");
  EXPECT_EQ(s.Subject, "");
}

TEST_F(StoreTest, CorruptFileNeverCrashes) {
  std::string junk;
  for (int i = 0; i < 20000; ++i) junk.push_back(static_cast<char>((i * 7919) % 256));
  testsupport::WriteFile(ini(), junk + "\r\n[Main]\r\nSati=07\r\n" + junk);
  BackupSettings s;
  EXPECT_TRUE(LoadSettingsFile(s));
  EXPECT_TRUE(SaveSettingsFile(s));
  BackupSettings back;
  EXPECT_TRUE(LoadSettingsFile(back));
}
