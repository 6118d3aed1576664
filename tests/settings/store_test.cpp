#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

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

// Another program holds the file open without sharing (a scan, another backup tool).
TEST_F(StoreTest, FileHeldByAnotherProgramIsNeitherReadNorWritten) {
  const std::string file = "[Main]\r\nOdrediste=E:\\BACKUP\r\nAutoBackup=D\r\n";
  testsupport::WriteFile(ini(), file);
  HANDLE h = CreateFileW(kit::Wide(ini()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  BackupSettings s;
  IniResult loaded = LoadSettingsFile(s);
  EXPECT_EQ(loaded.problem, IniResult::CannotRead);
  EXPECT_EQ(loaded.error, 32u);
  EXPECT_TRUE(LoadFailed());
  EXPECT_EQ(s.Odrediste, "C:\\BACKUP") << "the record is left as it was";
  EXPECT_EQ(SaveSettingsFile(s).problem, IniResult::CannotRead);
  CloseHandle(h);

  // Free again, but nothing of it was ever loaded: nothing is written over it.
  EXPECT_EQ(SaveSettingsFile(s).problem, IniResult::NotLoaded);
  EXPECT_EQ(ReadFile(ini()), file);
  ASSERT_TRUE(LoadSettingsFile(s));
  EXPECT_FALSE(LoadFailed());
  EXPECT_EQ(s.AutoBackup, "D");
  EXPECT_TRUE(SaveSettingsFile(s));
  EXPECT_EQ(ReadIniKey("AutoBackup"), "D");
}

// A program that lets others read the file but not write it: the save says why and the
// file stays as it was.
TEST_F(StoreTest, AFailedWriteSaysWhyAndLeavesTheFile) {
  BackupSettings s;
  ASSERT_TRUE(SaveSettingsFile(s));
  ASSERT_TRUE(LoadSettingsFile(s));
  std::string file = ReadFile(ini());
  HANDLE h = CreateFileW(kit::Wide(ini()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  s.Odrediste = "F:\\Novo";
  IniResult saved = SaveSettingsFile(s);
  CloseHandle(h);
  EXPECT_EQ(saved.problem, IniResult::CannotWrite);
  EXPECT_NE(saved.error, 0u);
  EXPECT_EQ(ReadFile(ini()), file);
  EXPECT_TRUE(SaveSettingsFile(s));
  EXPECT_EQ(ReadIniKey("Odrediste"), "F:\\Novo");
}

// Two instances on one file (the service's and the user's): a save puts back no value that
// this instance neither loaded nor changed since another one saved it.
TEST_F(StoreTest, ASaveKeepsWhatAnotherInstanceSavedMeanwhile) {
  BackupSettings first;
  first.Dir = {"C:\\A", "C:\\B", "C:\\C"};
  first.MailPass = "prva";
  ASSERT_TRUE(SaveSettingsFile(first));
  BackupSettings mine;
  ASSERT_TRUE(LoadSettingsFile(mine));

  // The other instance saves its changes.
  struct Theirs {
    const char* key;
    std::string value;
  } theirs[] = {{"Odrediste", "G:\\Njihovo"}, {"Dir3", "D:\\Njihov"}, {"Sati", "22"},
                {"MailPass", ProtectSecret("njihova")}, {"Nazivbck", "Njihov_DDMMGG"}};
  for (const Theirs& t : theirs) WriteIniKey(t.key, t.value);

  // This one changes others, and one of theirs too (the later save has that one).
  mine.Dir[0] = "E:\\Moj";
  mine.Minute = "15";
  mine.SifraArhive = "moja";
  mine.Nazivbck = "Moj_DDMMGG";
  ASSERT_TRUE(SaveSettingsFile(mine));

  struct Case {
    const char* key;
    std::string expect;
  } cases[] = {{"Odrediste", "G:\\Njihovo"}, {"Dir3", "D:\\Njihov"}, {"Sati", "22"},
               {"Dir1", "E:\\Moj"},          {"Dir2", "C:\\B"},     {"Minute", "15"},
               {"Nazivbck", "Moj_DDMMGG"},     {"Brisidir", "temp"}};
  for (const Case& c : cases) EXPECT_EQ(ReadIniKey(c.key), c.expect) << c.key;
  BackupSettings back;
  ASSERT_TRUE(LoadSettingsFile(back));
  EXPECT_EQ(back.MailPass, "njihova");
  EXPECT_EQ(back.SifraArhive, "moja");
}

namespace {

std::vector<BYTE> FromBase64(const std::string& text) {
  DWORD n = 0;
  CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &n, nullptr, nullptr);
  std::vector<BYTE> bytes(n);
  CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64, bytes.data(), &n, nullptr, nullptr);
  return bytes;
}

std::string ToBase64(const std::vector<BYTE>& bytes) {
  DWORD n = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), flags, nullptr, &n);
  std::string text(n, '\0');
  CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), flags, text.data(), &n);
  text.resize(n);
  return text;
}

}  // namespace

// A file from another computer: its protected secrets do not unprotect here.
TEST_F(StoreTest, ASecretThatDoesNotUnprotectIsHeldEmptyAndKeptInTheFile) {
  // A block of this computer with its signature spoilt, and one with Windows' own header.
  std::vector<BYTE> spoilt = FromBase64(ProtectSecret("tajna"));
  ASSERT_GT(spoilt.size(), 40u);
  spoilt.back() ^= 0x5A;
  std::vector<BYTE> windows = {0x01, 0x00, 0x00, 0x00, 0xD0, 0x8C, 0x9D, 0xDF, 0x01, 0x15, 0xD1,
                               0x11, 0x8C, 0x7A, 0x00, 0xC0, 0x4F, 0xC2, 0x97, 0xEB};
  for (int i = 0; i < 100; ++i) windows.push_back(static_cast<BYTE>(i * 37));
  const std::string mailPass = ToBase64(spoilt), archive = ToBase64(windows);
  testsupport::WriteFile(ini(), "[Main]\r\nMailPass=" + mailPass + "\r\nSifraArhive=" +
                                    archive + "\r\nOdrediste=E:\\X\r\n");

  BackupSettings s;
  ASSERT_TRUE(LoadSettingsFile(s));
  EXPECT_EQ(s.MailPass, "");
  EXPECT_EQ(s.SifraArhive, "");
  ASSERT_EQ(UnreadableSecrets().size(), 2u);
  EXPECT_EQ(UnreadableSecrets()[0].key, "MailPass");
  EXPECT_EQ(UnreadableSecrets()[1].key, "SifraArhive");
  EXPECT_NE(UnreadableSecrets()[0].error, 0u);

  s.Odrediste = "E:\\Y";
  ASSERT_TRUE(SaveSettingsFile(s));
  EXPECT_EQ(ReadIniKey("MailPass"), mailPass);
  EXPECT_EQ(ReadIniKey("SifraArhive"), archive);
  EXPECT_EQ(ReadIniKey("Odrediste"), "E:\\Y");

  // A new password replaces it.
  s.MailPass = "nova";
  ASSERT_TRUE(SaveSettingsFile(s));
  EXPECT_EQ(ReadIniKey("SifraArhive"), archive);
  BackupSettings back;
  ASSERT_TRUE(LoadSettingsFile(back));
  EXPECT_EQ(back.MailPass, "nova");
  ASSERT_EQ(UnreadableSecrets().size(), 1u);
  EXPECT_EQ(UnreadableSecrets()[0].key, "SifraArhive");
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

namespace {

// A file's text as Notepad saves it "Unicode" (UTF-16 LE) or "UTF-8 with BOM".
std::string Encoded(const std::wstring& text, bool utf16) {
  if (utf16) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
  }
  return "\xEF\xBB\xBF" + kit::NarrowTo(text, CP_UTF8);
}

std::wstring Decoded(const std::string& bytes, bool utf16) {
  if (!utf16) return kit::WideFrom(bytes.substr(3), CP_UTF8);
  std::wstring text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  return text;
}

}  // namespace

// Whatever the machine's ANSI page (1252 in the test prefix), a Unicode file reads into
// Windows-1250 exactly; a letter Windows-1250 lacks reads as "?" (never as a look-alike
// letter, which could name another folder) and the file keeps it.
TEST_F(StoreTest, AUnicodeFileReadsIntoWindows1250AndKeepsItsEncoding) {
  const std::wstring file =
      L"; Backup postavke\r\n[Drugi]\r\nkljuc=vrijednost\r\n[Main]\nDir1=D:\\Računi čćž\n"
      L"Dir2=D:\\España Ω\nOdrediste=E:\\Šđ\nDaniPokreni=246\n";
  for (bool utf16 : {true, false}) {
    SCOPED_TRACE(utf16 ? "UTF-16" : "UTF-8");
    testsupport::WriteFile(ini(), Encoded(file, utf16));
    BackupSettings s;
    ASSERT_TRUE(LoadSettingsFile(s));
    EXPECT_EQ(s.Dir[0], "D:\\Računi čćž");
    EXPECT_EQ(s.Odrediste, "E:\\Šđ");
    EXPECT_EQ(s.Dir[1], "D:\\Espa?a ?");
    ASSERT_EQ(ForeignLetterValues().size(), 1u);
    EXPECT_EQ(ForeignLetterValues()[0].key, "Dir2");
    const std::wstring foreign = L"ñΩ";
    EXPECT_EQ(ForeignLetterValues()[0].letters, foreign);
    EXPECT_EQ(ReadIniKey("Odrediste"), "E:\\Šđ");

    // A new value is written as the letters it holds; the one with foreign letters keeps
    // them, also when it moves to another row.
    s.Odrediste = "F:\\Novi Žač";
    std::swap(s.Dir[0], s.Dir[1]);
    ASSERT_TRUE(SaveSettingsFile(s));
    const std::string bytes = ReadFile(ini());
    EXPECT_EQ(bytes.substr(0, utf16 ? 2 : 3), Encoded(L"", utf16));
    const std::wstring text = Decoded(bytes, utf16);
    for (const wchar_t* line : {L"Odrediste=F:\\Novi Žač", L"Dir1=D:\\España Ω", L"Dir2=D:\\Računi čćž",
                                L"; Backup postavke", L"[Drugi]", L"kljuc=vrijednost", L"DaniPokreni=246"})
      EXPECT_NE(text.find(line), std::wstring::npos) << kit::NarrowTo(line, CP_UTF8);
    BackupSettings back;
    ASSERT_TRUE(LoadSettingsFile(back));
    EXPECT_EQ(back.Odrediste, "F:\\Novi Žač");
    EXPECT_EQ(back.Dir[1], "D:\\Računi čćž");
  }
}
