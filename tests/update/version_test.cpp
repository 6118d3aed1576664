// The version file and the offer; the lines of updbck.bat.
#include <gtest/gtest.h>

#include "update/update.h"

namespace {

TEST(VersionFile, TwoLinesGiveVersionAndSizeAndTheOffer) {
  struct Case {
    const char* name;
    std::string text;
    std::string version, size;
    bool offered;
  } cases[] = {
      {"same version", "1.83\r\n123456\r\n", "1.83", "123456", false},
      {"newer", "1.84\r\n123456\r\n", "1.84", "123456", true},
      {"older: offered too", "1.80\r\n123456\r\n", "1.80", "123456", true},
      {"blanks around", "  1.84 \r\n 99 \r\n", "1.84", "99", true},
      {"lines ending in LF only", "1.84\n77\n", "1.84", "77", true},
      {"five characters", "1.84a\r\n123456\r\n", "1.84a", "123456", false},
      {"an HTML page", "<html><body>Not Found</body></html>\r\n", "<html><body>Not Found</body></html>", "0", false},
      {"one line", "1.84\r\n", "1.84", "0", false},
      {"one line without its end", "1.84", "1.84", "0", false},
      {"12 digits", "1.84\r\n123456789012\r\n", "1.84", "123456789012", true},
      {"13 digits", "1.84\r\n1234567890123\r\n", "1.84", "0", false},
      {"empty", "", "", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    update::ServerVersion v = update::ParseVersionFile(c.text);
    EXPECT_EQ(v.version, c.version);
    EXPECT_EQ(v.size, c.size);
    EXPECT_EQ(update::OffersUpdate(v, "1.83"), c.offered);
  }
}

TEST(UpdateBatch, WorksOnTheProgramFolderByQuotedPaths) {
  const std::string p = "D:\\Program Files\\KDX Backup";
  std::vector<std::string> expected = {
      "@echo off",
      "echo Instaliram novu verziju ...",
      "ping 127.0.0.1 -n 4 >>nul",
      "",  // the message with its č, as the console's code page can show it
      "ping 127.0.0.1 -n 4 >>nul",
      "cd /d \"D:\\Program Files\\KDX Backup\"",
      "if exist \"D:\\Program Files\\KDX Backup\\backup.new\" goto radi",
      "goto kraj",
      ":radi",
      "echo Radim ...",
      " del \"D:\\Program Files\\KDX Backup\\backup.old\" >>nul",
      " rename \"D:\\Program Files\\KDX Backup\\backup.exe\" backup.old >>nul",
      " rename \"D:\\Program Files\\KDX Backup\\backup.new\" backup.exe >>nul",
      ":kraj",
      " echo Kraj ",
      " start \"\" \"D:\\Program Files\\KDX Backup\\backup.exe\"",
  };
  std::vector<std::string> lines = update::BatchLines(p, 4);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 3) {
      EXPECT_TRUE(lines[i] == "echo Pričekajte trenutak ..." || lines[i] == "echo Pricekajte trenutak ...")
          << lines[i];
      continue;
    }
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
}

}  // namespace
