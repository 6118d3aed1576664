// The stand-ins' command lines: the packing batch's form, any order and case, and the
// mistakes that must end with a usage error rather than a guess.
#include <gtest/gtest.h>

#include "command_line.h"

namespace archiver {
namespace {

// The splitter follows the system's quoting rules. A pair of quotes is dropped wherever it sits
// and keeps the space inside it, so -ilog"C:\x y\outlog.ooo" becomes one word. The leading
// winrar.exe is not among the returned words.
TEST(CommandLine, SplitsAsTheSystemDoesWithQuotesInsideWords) {
  std::vector<std::wstring> args = CommandLineArgs(
      L"winrar.exe a \"-pa b\" -dh -ilog\"C:\\x y\\outlog.ooo\" \"C:\\t t\\a.rar\" "
      L"@\"C:\\p q\\listfile.ooo\"");
  std::vector<std::wstring> want = {L"a", L"-pa b", L"-dh", L"-ilogC:\\x y\\outlog.ooo",
                                    L"C:\\t t\\a.rar", L"@C:\\p q\\listfile.ooo"};
  EXPECT_EQ(args, want);
}

TEST(CommandLine, PackingBatchLineIsUnderstood) {
  PackRequest r;
  std::wstring error;
  // This is the packing batch's own line. -dh sets openShared, -inul sets quiet and -ep3 selects
  // kWithDrive. The text glued to -p and -ilog becomes each value, and the @ word goes to
  // listFiles.
  ASSERT_TRUE(ParsePackArgs({L"a", L"-pTajna", L"-dh", L"-inul", L"-ibck", L"-ep3",
                             L"-ilogC:\\P\\outlog.ooo", L"D:\\B\\bck.rar", L"@C:\\P\\listfile.ooo"},
                            &r, &error))
      << std::string(error.begin(), error.end());
  EXPECT_EQ(r.archive, L"D:\\B\\bck.rar");
  EXPECT_EQ(r.listFiles, std::vector<std::wstring>{L"C:\\P\\listfile.ooo"});
  // Every path here comes through the list file, so the direct file list stays empty.
  EXPECT_TRUE(r.files.empty());
  EXPECT_EQ(r.password.value_or(L"-"), L"Tajna");
  EXPECT_EQ(r.logFile.value_or(L"-"), L"C:\\P\\outlog.ooo");
  EXPECT_TRUE(r.openShared);
  EXPECT_TRUE(r.quiet);
  EXPECT_EQ(r.pathMode, PathMode::kWithDrive);
}

TEST(CommandLine, SwitchesInAnyOrderAndCaseValuesKeepTheirCase) {
  PackRequest r;
  std::wstring error;
  // Switch letters match in any case and may come before the command. "--" ends the switches, so
  // "-odd name.txt" is taken as a file, and -y is accepted.
  ASSERT_TRUE(ParsePackArgs({L"-EP3", L"-ILOGc:\\Log.TXT", L"A", L"-PaBc", L"x", L"-DH", L"-y",
                             L"c:\\f.txt", L"--", L"-odd name.txt"},
                            &r, &error));
  EXPECT_EQ(r.archive, L"x.rar");  // no extension: .rar, as the archiver adds it
  EXPECT_EQ(r.logFile.value_or(L""), L"c:\\Log.TXT");
  EXPECT_EQ(r.password.value_or(L""), L"aBc");
  EXPECT_EQ(r.files, (std::vector<std::wstring>{L"c:\\f.txt", L"-odd name.txt"}));
  EXPECT_TRUE(r.openShared);
  // There is no -inul on this line, so quiet stays false.
  EXPECT_FALSE(r.quiet);
  EXPECT_EQ(r.pathMode, PathMode::kWithDrive);
}

TEST(CommandLine, WithoutEp3PathsLeaveTheDriveOutAndSharedFilesAreNotOpened) {
  PackRequest r;
  std::wstring error;
  // Without -dh and -ep3 the defaults are kWithoutDrive and not shared. Password and log stay
  // empty when their switches are absent.
  ASSERT_TRUE(ParsePackArgs({L"a", L"c:\\a.rar", L"@l.txt"}, &r, &error));
  EXPECT_EQ(r.pathMode, PathMode::kWithoutDrive);
  EXPECT_FALSE(r.openShared);
  EXPECT_FALSE(r.password.has_value());
  EXPECT_FALSE(r.logFile.has_value());
}

TEST(CommandLine, WrongPackingLinesAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::wstring> args;
    const wchar_t* message;
  };
  // Each case is checked against a substring of the error message. 128 characters after -p is one
  // past the 127 the message names.
  const Case cases[] = {
      {"nothing", {}, L"No command"},
      {"other command", {L"x", L"a.rar", L"@l"}, L"Unknown command x"},
      {"unknown switch", {L"a", L"-zz", L"a.rar", L"@l"}, L"Unknown switch -zz"},
      {"password missing", {L"a", L"-p", L"a.rar", L"@l"}, L"-p needs the password"},
      {"password too long", {L"a", L"-p" + std::wstring(128, L'x'), L"a.rar", L"@l"}, L"longer than 127"},
      {"no archive", {L"a", L"-dh"}, L"No archive"},
      {"no files", {L"a", L"a.rar"}, L"No files"},
  };
  for (const Case& c : cases) {
    PackRequest r;
    std::wstring error;
    EXPECT_FALSE(ParsePackArgs(c.args, &r, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::wstring::npos) << c.name;
  }
}

TEST(CommandLine, TheLogIsKnownEvenWhenTheLineIsWrong) {
  PackRequest r;
  std::wstring error;
  // The parse fails on -zz, which comes first, yet logFile is still filled, so the failure can be
  // written to the log.
  EXPECT_FALSE(ParsePackArgs({L"a", L"-zz", L"-ilogC:\\l.ooo", L"a.rar", L"@l"}, &r, &error));
  EXPECT_EQ(r.logFile.value_or(L""), L"C:\\l.ooo");
}

TEST(CommandLine, ALogWithoutANameLiesBesideTheProgram) {
  PackRequest r;
  std::wstring error;
  // A bare -ilog still yields a path; only its 8-character ending \rar.log is checked.
  ASSERT_TRUE(ParsePackArgs({L"a", L"-ilog", L"a.rar", L"@l"}, &r, &error));
  ASSERT_TRUE(r.logFile.has_value());
  EXPECT_GE(r.logFile->size(), 8u);
  EXPECT_EQ(r.logFile->substr(r.logFile->size() - 8), L"\\rar.log");
}

TEST(CommandLine, ListingLines) {
  ListRequest r;
  std::wstring error;
  ASSERT_TRUE(ParseListArgs({L"VB", L"-inul", L"-pany", L"D:\\B\\bck.rar"}, &r, &error));
  EXPECT_EQ(r.archive, L"D:\\B\\bck.rar");
  EXPECT_TRUE(r.quiet);
  // Refused lines are: no words, vb without an archive, any command other than vb, two archives
  // and an unknown switch. The accepted "VB" shows the command matches in any case.
  for (const std::vector<std::wstring>& bad :
       {std::vector<std::wstring>{}, {L"vb"}, {L"lb", L"a.rar"}, {L"vb", L"a.rar", L"b.rar"},
        {L"vb", L"-x", L"a.rar"}}) {
    ListRequest l;
    EXPECT_FALSE(ParseListArgs(bad, &l, &error)) << bad.size();
  }
}

}  // namespace
}  // namespace archiver
