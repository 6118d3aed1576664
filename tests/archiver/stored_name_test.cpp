// Names inside the archive, which the listing check compares with the selected paths.
#include <gtest/gtest.h>

#include "paths.h"
#include "stored_name.h"

namespace archiver {
namespace {

// With the drive, the colon becomes '_', a UNC path's two leading backslashes become '__', and
// backslashes become slashes. Without it, the drive, or the server and share, is dropped. A path
// that is only a root gives an empty name.
TEST(StoredName, DriveFormAndPathFromTheRoot) {
  struct Case {
    const wchar_t* full;
    const wchar_t* withDrive;
    const wchar_t* withoutDrive;
  };
  const Case cases[] = {
      {L"C:\\DATA\\a.txt", L"C_/DATA/a.txt", L"DATA/a.txt"},
      {L"d:\\x\\Čaša žđ.dbf", L"d_/x/Čaša žđ.dbf", L"x/Čaša žđ.dbf"},  // case and letters kept
      {L"\\\\srv\\share\\x.doc", L"__srv/share/x.doc", L"x.doc"},
      {L"\\\\srv\\share\\d\\y.doc", L"__srv/share/d/y.doc", L"d/y.doc"},
      {L"C:\\", L"", L""},            // no name below the root
      {L"\\\\srv\\share", L"", L""},  // a share alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredName(c.full, PathMode::kWithDrive), c.withDrive);
    EXPECT_EQ(StoredName(c.full, PathMode::kWithoutDrive), c.withoutDrive);
  }
}

TEST(StoredName, ListedPathsAreNormalisedFirst) {
  EXPECT_EQ(FullPath(L"C:/DATA/sub/../a.txt"), L"C:\\DATA\\a.txt");
  EXPECT_EQ(FullPath(L"\\\\?\\C:\\DATA\\a.txt"), L"C:\\DATA\\a.txt");
  EXPECT_EQ(FullPath(L"\\\\?\\UNC\\srv\\share\\a.txt"), L"\\\\srv\\share\\a.txt");
  EXPECT_EQ(ExtendedPath(L"C:\\DATA\\a.txt"), L"\\\\?\\C:\\DATA\\a.txt");
  EXPECT_EQ(ExtendedPath(L"\\\\srv\\share\\a.txt"), L"\\\\?\\UNC\\srv\\share\\a.txt");
  EXPECT_EQ(WithDefaultExtension(L"C:\\a.b\\bck"), L"C:\\a.b\\bck.rar");
  EXPECT_EQ(WithDefaultExtension(L"C:\\B\\bck.rar"), L"C:\\B\\bck.rar");
}

}  // namespace
}  // namespace archiver
