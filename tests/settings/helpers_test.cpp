/*
 * Tests of the settings helpers: date patterns expanded under a fixed clock, sizes in units,
 * byte-to-letter mapping, HTML references for ten letters, weekday names from digits, and file
 * deletion.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "settings/settings.h"
#include "testsupport.h"

using namespace settings;
using testsupport::FixedClock;

TEST(DDMMGG, ExpandsPatternsInOrder) {
  // With 7 March 2025, DD is 07, MM is 03, GG is 25 and GGGG is 2025.
  FixedClock clock({2025, 3, 7, 4, 0, 0});
  // GGGG is tried before GG, so GGGGG gives 2025 plus a leftover G, and GGG gives 25G. Patterns
  // inside words are replaced too, as in SU03ARY.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Backup_DDMMGG", "Backup_070325"},
      {"FIRMA: Backup podataka DD.MM.GGGG", "FIRMA: Backup podataka 07.03.2025"},
      {"GGG", "25G"},
      {"GGGGG", "2025G"},
      {"C:\\SUMMARY\\ADDRESS", "C:\\SU03ARY\\A07RESS"},  // inside ordinary upper-case words
      {"backup_ddmmgg gggg", "backup_ddmmgg gggg"},       // lower case stays
      {"", ""},
      {"no patterns here", "no patterns here"},
  };
  for (const Case& c : cases) EXPECT_EQ(DDMMGG(c.in), c.out) << c.in;
}

TEST(DDMMGG, ReadsTheDateAtEveryCall) {
  // One step of the clock crosses midnight into a new year, so a cached date would give the old
  // string.
  FixedClock clock({2025, 12, 31, 23, 59, 59});
  EXPECT_EQ(DDMMGG("DDMMGGGG"), "31122025");
  kit::AdvanceClock(1);
  EXPECT_EQ(DDMMGG("DDMMGGGG"), "01012026");
}

// Values up to 1024 stay in Kb. Larger ones are divided by 1024 and truncated: 1536 gives 1 Mb,
// 1048576 gives 1024 Mb, and Tb has no larger unit, so 5·1024⁴ gives 5120 Tb.
TEST(KBMBGB, UnitsAndTruncation) {
  struct Case {
    double kb;
    const char* out;
  } cases[] = {
      {0, "0 Kb"},
      {1023.9, "1023 Kb"},
      {1024, "1024 Kb"},
      {1025, "1 Mb"},
      {1536, "1 Mb"},
      {1048576, "1024 Mb"},
      {1048577, "1 Gb"},
      {1024.0 * 1024 * 1024 + 1, "1 Tb"},
      {1024.0 * 1024 * 1024 * 1024 * 5, "5120 Tb"},  // no unit beyond Tb
      {-5, "0 Kb"},
  };
  for (const Case& c : cases) EXPECT_EQ(KBMBGB(c.kb), c.out) << c.kb;
  EXPECT_EQ(KBMBGB(), "0 Kb");
}

// Each byte maps to one letter; a byte with no Windows-1250 letter becomes "?".
TEST(L2W, MapsEachByteOnce) {
  const std::string cp852 = "\xE7\xD0\x9F\xA7\xE6\x86\xD1\xAC\x8F\xA6";
  EXPECT_EQ(L2W(cp852), "šđčžŠćĐČĆŽ");
  EXPECT_EQ(L2W("abc \x82\x81\x94\x84\x93\xE1\x88 xyz"), "abc éüöäôßł xyz");
  EXPECT_EQ(L2W("\xB3\xC5"), "??");  // box drawing: no Windows-1250 character
  EXPECT_EQ(L2W(""), "");
}

// Markup characters and other bytes pass unchanged; only the ten letters become numeric
// references.
TEST(W2HTML, ReferencesOnlyTheTenLetters) {
  EXPECT_EQ(W2HTML("šđčćžŠĐČĆŽ"),
            "&#353;&#273;&#269;&#263;&#382;&#352;&#272;&#268;&#262;&#381;");
  EXPECT_EQ(W2HTML("<b>a & b</b> \xE9"), "<b>a & b</b> \xE9");
  EXPECT_EQ(W2HTML(L2W("\xE6")), "&#352;");
  EXPECT_EQ(W2HTML(L2W("\x82")), "\xE9");
}

// Only the string 1234567 or empty gives "svaki dan"; the same digits in another order are listed.
// Days come in their own order, repeats count once, and other characters are ignored.
TEST(VRATIDANE, NamesDaysSundayFirst) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1234567", "svaki dan"},
      {"", "svaki dan"},
      {"7654321", "Nedjelja,Ponedjeljak,Utorak,Srijeda,Četvrtak,Petak,Subota"},
      {"71", "Nedjelja,Subota"},
      {"5", "Četvrtak"},
      {"2255", "Ponedjeljak,Četvrtak"},
      {"089x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(VRATIDANE(c.in), c.out) << c.in;
}

TEST(BRISIFILE, MissingDeletedAndHeldFiles) {
  testsupport::TempDir dir;
  EXPECT_TRUE(BRISIFILE(dir / "none.ooo"));

  testsupport::WriteFile(dir / "a.ooo", "x");
  EXPECT_TRUE(BRISIFILE(dir / "a.ooo"));
  EXPECT_FALSE(testsupport::FileExists(dir / "a.ooo"));

  testsupport::WriteFile(dir / "held.ooo", "x");
  // A share mode of 0 makes the delete fail while this handle is open.
  HANDLE h = CreateFileW(kit::Wide(dir / "held.ooo").c_str(), GENERIC_READ, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(BRISIFILE(dir / "held.ooo"));
  CloseHandle(h);
  EXPECT_TRUE(BRISIFILE(dir / "held.ooo"));
}
