// The report zip's failures: nothing half-written is left, an old zip is replaced.
#include <gtest/gtest.h>

#include <windows.h>

#include "kit/text.h"
#include "run/zip.h"
#include "testsupport.h"

using testsupport::FileExists;

namespace {

TEST(ZipFile, MissingSourceWritesNothing) {
  testsupport::TempDir dir;
  EXPECT_FALSE(run::ZipFile(dir / "Log.zip", dir / "none.html"));
  EXPECT_FALSE(FileExists(dir / "Log.zip"));
  EXPECT_FALSE(FileExists(dir / "Log.zip.part"));
}

TEST(ZipFile, UnwritableTargetLeavesNothing) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "r.html", "<HTML>");
  unsigned long error = 0;
  EXPECT_FALSE(run::ZipFile(dir / "no\\folder\\Log.zip", dir / "r.html", &error));
  EXPECT_EQ(error, static_cast<unsigned long>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(FileExists(dir / "no"));
  // A folder where the zip goes: the whole zip is written and cannot take its place.
  CreateDirectoryW(kit::Wide(dir / "Log.zip").c_str(), nullptr);
  EXPECT_FALSE(run::ZipFile(dir / "Log.zip", dir / "r.html", &error));
  EXPECT_NE(error, 0u);
  EXPECT_FALSE(FileExists(dir / "Log.zip.part"));
}

TEST(ZipFile, ReplacesAnOldZip) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "Log.zip", "old zip that is not a zip");
  testsupport::WriteFile(dir / "r.html", std::string(100000, 'a'));
  ASSERT_TRUE(run::ZipFile(dir / "Log.zip", " " + dir / "r.html" + " "));
  std::string zip = testsupport::ReadFile(dir / "Log.zip");
  EXPECT_EQ(zip.substr(0, 4), "PK\x03\x04");
  EXPECT_LT(zip.size(), 2000u);  // deflated
  EXPECT_EQ(zip.substr(zip.size() - 22, 4), "PK\x05\x06");
  EXPECT_FALSE(FileExists(dir / "Log.zip.part"));
}

}  // namespace
