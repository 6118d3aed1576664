// standin.ini: the controls tests of the backup run set, and what a wrong line does.
#include <gtest/gtest.h>

#include "standin_controls.h"

namespace archiver {
namespace {

// Sections are matched against the program name without regard to case, and so are keys. Spaces
// around a key and its value are trimmed. The last section uses LF line ends alone, and the ';'
// line raises no problem.
TEST(StandinControls, SectionKeysAndValues) {
  const wchar_t* ini =
      L"; controls for the run's tests\r\n"
      L"[rar]\r\nexit=3\r\nskip=nothing\r\n"
      L"[WinRAR]\r\n  EXIT = 12 \r\nHang=1\r\nskip = Čaša žđ\r\ncut=20\r\n"
      L"[other]\nexit=4\n";
  StandinControls w = ParseStandinControls(ini, L"winrar");
  // value_or(-99) tells an absent exit code apart from any value the ini sets.
  EXPECT_EQ(w.exitCode.value_or(-99), 12);
  EXPECT_TRUE(w.hang);
  EXPECT_EQ(w.skip, L"Čaša žđ");
  EXPECT_EQ(w.cut, 20);
  EXPECT_TRUE(w.problems.empty());
  StandinControls r = ParseStandinControls(ini, L"rar");
  EXPECT_EQ(r.exitCode.value_or(-99), 3);
  EXPECT_FALSE(r.hang);
  EXPECT_EQ(r.skip, L"nothing");
}

TEST(StandinControls, NoSectionNoControls) {
  StandinControls c = ParseStandinControls(L"[rar]\nexit=3\n", L"winrar");
  EXPECT_FALSE(c.exitCode.has_value());
  EXPECT_FALSE(c.hang);
  EXPECT_TRUE(c.skip.empty());
  EXPECT_TRUE(c.problems.empty());
}

TEST(StandinControls, ExitMayBeNegativeLikeAKilledProcess) {
  // exit accepts a leading minus sign.
  EXPECT_EQ(ParseStandinControls(L"[winrar]\nexit=-1\n", L"winrar").exitCode.value_or(0), -1);
}

TEST(StandinControls, WrongLinesAreReportedAndIgnored) {
  struct Case {
    const wchar_t* line;
    const wchar_t* problem;
  };
  const Case cases[] = {
      {L"exit=abc", L"exit needs a whole number"},
      {L"exit=", L"exit needs a whole number"},
      {L"exit=99999999999", L"exit needs a whole number"},
      {L"hang=yes", L"hang needs 0 or 1"},
      {L"hang=2", L"hang needs 0 or 1"},
      {L"cut=-3", L"cut needs a number of bytes"},
      {L"sleep=5", L"unknown key \"sleep\""},
      {L"just words", L"no '='"},
  };
  for (const Case& c : cases) {
    StandinControls s =
        ParseStandinControls(std::wstring(L"[winrar]\n") + c.line + L"\n", L"winrar");
    EXPECT_FALSE(s.exitCode.has_value());
    EXPECT_FALSE(s.hang);
    ASSERT_EQ(s.problems.size(), 1u);
    EXPECT_NE(s.problems[0].find(L"line 2"), std::wstring::npos);
    EXPECT_NE(s.problems[0].find(c.problem), std::wstring::npos);
  }
}

}  // namespace
}  // namespace archiver
