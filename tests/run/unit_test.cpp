// The run's routines on their own: what may reach the batches, the batches' text.
#include <gtest/gtest.h>

#include "kit/batch.h"
#include "run/stages.h"

TEST(Batch, PasswordsThatCannotBePassedFaithfullyAreNamed) {
  struct Case {
    const char* password;
    bool refused;
  };
  for (const Case& c : std::vector<Case>{{"tajna", false},
                                         {"a&b|c<d>e^f!g h", false},
                                         {"100%", true},
                                         {"", true},
                                         {"a\"b", true},
                                         {"ab\\", true},
                                         {"a\\b", false},
                                         {"%PATH%", true},
                                         {"line\r\nbreak", true}}) {
    EXPECT_EQ(!run::PasswordProblem(c.password).empty(), c.refused) << c.password;
  }
  EXPECT_EQ(run::PathProblem("C:\\Backup & Co ^ (čćž) !x!\\Backup_040326.rar"), "");
  EXPECT_NE(run::PathProblem("C:\\Backup 100%\\Backup_040326.rar"), "");
}

TEST(Batch, BatchesHoldNoValueAndEveryRungOfTheExitCodes) {
  std::string packing = run::PackingBatch(true);
  EXPECT_NE(packing.find("\"%BCK_RAR%\\winrar.exe\" a \"-p%BCK_PW%\" -dh -inul -ibck -ep3 -ilogoutlog.ooo "
                         "\"%BCK_ARC%\" @listfile.ooo\r\n"),
            std::string::npos);
  // The exact exit codes come back in work files, each written before anything else runs
  // (the blank keeps "5>" from meaning a stream).
  const size_t packLine = packing.find("@listfile.ooo\r\n");
  EXPECT_EQ(packing.find("echo %ERRORLEVEL% >outcode.ooo\r\nif errorlevel 255 goto er255\r\n"),
            packLine + std::string("@listfile.ooo\r\n").size());
  EXPECT_NE(run::ListingBatch().find(">>outlist.ooo\r\necho %ERRORLEVEL% >listcode.ooo\r\necho Kraj >>rar.end\r\n"),
            std::string::npos);
  EXPECT_EQ(run::PackingBatch(false).find("BCK_PW"), std::string::npos);
  EXPECT_EQ(run::ListingBatch().find("BCK_PW"), std::string::npos);
  for (const run::Rung& r : run::Rungs()) {
    EXPECT_NE(packing.find("if errorlevel " + std::to_string(r.code) + " goto " + r.label + "\r\n"),
              std::string::npos);
    EXPECT_NE(packing.find(std::string(" echo ") + r.text + " >>outerr.ooo\r\n"), std::string::npos);
  }
  // The batch's page holds every Croatian letter of its texts: they come back.
  std::string console;
  ASSERT_TRUE(kit::ToBatchPage(packing, kit::BatchHolds::FixedText, console));
  EXPECT_EQ(kit::FromBatchPage(console, kit::BatchHolds::FixedText), packing);
  EXPECT_EQ(run::RungText(12), "Winrar:Nije moguće zapisati rar");
  EXPECT_EQ(run::RungText(-1), "");
}
