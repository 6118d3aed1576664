// The run's routines on their own: what may reach the batches, the batches' text.
#include <gtest/gtest.h>

#include <windows.h>

#include "kit/batch.h"
#include "kit/text.h"
#include "run/names.h"
#include "run/stages.h"
#include "settings/helpers.h"
#include "programdir.h"
#include "testsupport.h"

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
                         "\"%BCK_ARC%\" @listfile.ooo <nul\r\n"),
            std::string::npos);
  // The exact exit codes come back in work files, each written before anything else runs
  // (the blank keeps "5>" from meaning a stream).
  const size_t packLine = packing.find("@listfile.ooo <nul\r\n");
  EXPECT_EQ(packing.find("echo %ERRORLEVEL% %BCK_RUN% >outcode.ooo\r\nif errorlevel 255 goto er255\r\n"),
            packLine + std::string("@listfile.ooo <nul\r\n").size());
  // No line can wait for a key: every delete is quiet, leaves a folder be, and every
  // command reads from NUL. Each batch deletes exactly the work files the list gives it.
  const std::string batches[] = {packing, run::ListingBatch()};
  for (int which = 0; which < 2; ++which) {
    const std::string& batch = batches[which];
    std::vector<std::string> deleted;
    for (size_t at = 0, end; (end = batch.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = batch.substr(at, end - at);
      if (line.find("del ") != std::string::npos || line.find(".exe\"") != std::string::npos) {
        EXPECT_NE(line.find(" <nul"), std::string::npos) << line;
      }
      if (line.find("del ") != std::string::npos) {
        const size_t name = line.find("del /f /q \"");
        ASSERT_NE(name, std::string::npos) << line;
        deleted.push_back(line.substr(name + 11, line.find('"', name + 11) - name - 11));
        EXPECT_EQ(kit::TrimLeft(line, " "), kit::QuietDelete(deleted.back()));
      }
    }
    const std::vector<std::string> listed[] = {
        {"winrar.end", "rar.end", "outerr.ooo", "outlog.ooo", "outlist.ooo", "outcode.ooo"},
        {"outlist.ooo", "listcode.ooo"}};
    EXPECT_EQ(deleted, listed[which]);
  }
  EXPECT_NE(run::ListingBatch().find(
                ">>outlist.ooo\r\necho %ERRORLEVEL% %BCK_RUN% >listcode.ooo\r\necho Kraj %BCK_RUN% >>rar.end\r\n"),
            std::string::npos);
  // The archive of the same name is the program's to move: no batch deletes it.
  EXPECT_EQ(packing.find("del \"%BCK_ARC%\""), std::string::npos);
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

// The packing batch started as the registry may have it (delayed expansion on) from an
// environment that sets ERRORLEVEL: the archiver still gets the password with its "!"
// signs, and the code file holds the archiver's own exit code with the run's token.
TEST(Batch, ThePackingBatchReadsTheRealCodeWhoeverStartsIt) {
  testsupport::TempDir dir;
  for (const char* exe : {"winrar.exe", "rar.exe"})
    CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\" + exe).c_str(), kit::Wide(dir / exe).c_str(), FALSE);
  testsupport::WriteFile(dir / "a.txt", "data");
  testsupport::WriteFile(dir / "listfile.ooo", "\"" + dir / "a.txt" + "\"\r\n");
  testsupport::WriteFile(dir / "standin.ini", "[winrar]\r\nexit=5\r\n");
  std::string batch;
  ASSERT_TRUE(kit::ToBatchPage(run::PackingBatch(true), kit::BatchHolds::FixedText, batch));
  testsupport::WriteFile(dir / "cStart.bat", batch);

  const std::string password = "a!b!c";
  std::wstring env;
  for (const std::string& var : std::vector<std::string>{"ERRORLEVEL=0", "RANDOM=7", "BCK_RAR=" + dir.path(), "BCK_ARC=" + dir / "x.rar",
                                 "BCK_PW=" + password, "BCK_RUN=T0K3N", std::string("SystemRoot=C:\\windows")})
    env += kit::Wide(var) + L'\0';
  env += L'\0';
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
  std::wstring line = L"\"" + cmd + L"\" /d /v:on /c \"\"" + kit::Wide(dir / "cStart.bat") + L"\"\"";
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, FALSE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.data(),
                             kit::Wide(dir.path()).c_str(), &si, &pi));
  WaitForSingleObject(pi.hProcess, 30000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  EXPECT_EQ(testsupport::ReadFile(dir / "outcode.ooo"), "5 T0K3N \r\n");
  EXPECT_NE(testsupport::ReadFile(dir / "winrar.end").find("Kraj T0K3N"), std::string::npos);
  EXPECT_NE(kit::FromBatchPage(testsupport::ReadFile(dir / "outerr.ooo"), kit::BatchHolds::FixedText)
                .find(run::RungText(5)),
            std::string::npos);
  const std::string out = e2e::UnixPath(dir / "out");
  const std::string unar = e2e::Unix("unar -q -f -p '" + password + "' -o " + out + " " + e2e::UnixPath(dir / "x.rar") +
                                     " && find " + out + " -name a.txt -exec cat {} +");
  EXPECT_EQ(unar, "data") << unar;
}

// A name pattern stays inside the target folder and within what a file name can hold, or
// it is refused and the run's own files take a name of the target folder itself.
TEST(Names, ANameThatLeavesTheTargetOrCannotBeAFileNameIsRefused) {
  struct Case {
    std::string name;
    std::string base;  // below C:\\T
    bool refused;
    std::string says = "";  // the cause after "Naziv backupa NAME", when refused so
  };
  const std::string longPart(300, 'x');
  // The longest last part that leaves room for ".ranije-DDMMGG-hhmmss-9999.html".
  const std::string longest(224, 'k');
  const std::string invalid = " nije ispravan naziv datoteke.";
  const std::vector<Case> cases = {
      {"Backup", "Backup", false},
      {"GGGG\\dnevni\\Backup", "GGGG\\dnevni\\Backup", false},
      {"a..b", "a..b", false},
      {"..x\\x..", "..x\\x..", false},
      {"..\\..\\escape", "escape", true},
      {"a\\..\\..\\escape", "escape", true},
      {"../escape", "escape", true},
      {"a\\...\\escape", "escape", true},
      {"a\\. .\\escape", "escape", true},
      {"\\root", "root", true},
      {"C:escape", "Backup", true},
      {"x\\..", "Backup", true, " izlazi iz odredišta."},
      {longPart, "Backup", true},
      {longPart + "\\short", "short", true},
      // Room for every name made from it: the kept report with its number, in a folder too.
      {longest, longest, false},
      {longest + "k", "Backup", true},
      {"GGGG\\" + longest, "GGGG\\" + longest, false},
      {"GGGG\\" + longest + "k", "Backup", true},
      {std::string(255, 'd') + "\\Backup", "", false},
      {std::string(256, 'd') + "\\Backup", "Backup", true},
      // A character no file name holds; the short name never keeps one.
      {"x\" & rem \"", "Backup", true, invalid},
      {"a<b", "Backup", true, invalid},
      {"a>b", "Backup", true, invalid},
      {"a|b", "Backup", true, invalid},
      {"Backup*", "Backup", true, invalid},
      {"Backup?", "Backup", true, invalid},
      {"a\tb", "Backup", true, invalid},
      {"a\x01" "b", "Backup", true, invalid},
      {"x|y\\Backup", "Backup", true, invalid},
      {"x\\y|z", "Backup", true, invalid},
      // A device name, whatever its case, extension, trailing dots and blanks, in any part.
      {"CON", "Backup", true, invalid},
      {"nul.txt", "Backup", true, invalid},
      {"Aux .rar", "Backup", true, invalid},
      {"prn. .", "Backup", true, invalid},
      {"COM1", "Backup", true, invalid},
      {"lpt9.x.y", "Backup", true, invalid},
      {"LPT1\\Backup", "Backup", true, invalid},
      {"GGGG\\com7", "Backup", true, invalid},
      {"COM0", "", false},
      {"LPT10", "", false},
      {"CONSOLE", "", false},
      {"NULA.txt", "", false},
      {"con_DDMMGG", "", false},
      // The console's own names open the console.
      {"CONIN$", "Backup", true, invalid},
      {"conout$.rar", "Backup", true, invalid},
      {"Conin$ . ", "Backup", true, invalid},
      {"GGGG\\CONOUT$", "Backup", true, invalid},
      {"CONIN$x", "", false},
      // A folder part ending in a dot or a blank: cmd and the archiver drop it, the long
      // form keeps it. A last part so ends before ".rar" and stays.
      {"Arhiva \\Backup", "Backup", true, invalid},
      {"Arhiva.\\Backup", "Backup", true, invalid},
      {"GGGG\\dnevni. .\\Backup", "Backup", true, invalid},
      {"Arhiva\\Backup.", "", false},
      // An empty part, or one of blanks only: the last one above all.
      {"Backup_DDMMGG\\", "Backup", true, invalid},
      {"GGGG\\   ", "Backup", true, invalid},
      {"a\\\\b", "b", true, invalid},
      {"", "Backup", true, invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    const run::RunNames n = run::NamesOf(" C:\\T ", c.name);
    EXPECT_EQ(!n.problem.empty(), c.refused) << n.problem;
    if (!c.refused) {
      EXPECT_EQ(n.base, "C:\\T\\" + settings::DDMMGG(c.name));
      continue;
    }
    std::string base = "C:\\T\\" + c.base;
    EXPECT_EQ(n.base, base);
    EXPECT_EQ(n.shortBase, base);
    if (!c.says.empty()) {
      EXPECT_EQ(n.problem, "Naziv backupa " + run::Shown(settings::DDMMGG(kit::Trim(c.name))) + c.says);
    } else if (c.name.find_first_of("\\/:") == std::string::npos) {
      // Too long: the cause the other too long names get.
      EXPECT_EQ(n.problem, "Arhiva " + run::Shown("C:\\T\\" + c.name + ".rar") +
                               " se ne može predati arhiveru (putanja je preduga).");
    }
  }
  // Too long as a whole: target, name and the longest ending within the long form's limit.
  const size_t room = 32000 - std::string("C:\\T\\").size() - std::string(".ranije-DDMMGG-hhmmss-9999.html").size();
  std::string deep;
  while (room - deep.size() > 201) deep += std::string(200, 'd') + "\\";
  deep += std::string(room - deep.size(), 'e');
  EXPECT_EQ(run::NamesOf("C:\\T", deep).problem, "");
  EXPECT_EQ(run::NamesOf("C:\\T", deep + "e").problem,
            "Arhiva " + run::Shown("C:\\T\\" + deep + "e.rar") + " se ne može predati arhiveru (putanja je preduga).");
  // A message names a long path by its beginning and end.
  const std::string shown = run::Shown("C:\\" + longPart + ".rar");
  EXPECT_LT(shown.size(), 200u);
  EXPECT_EQ(shown.substr(shown.size() - 4), ".rar");
}

// The packing's longest line once cmd has put the values in: a long archive path makes it
// longer than cmd takes.
TEST(Batch, TheLongestBatchLineCountsTheValues) {
  const auto line = [](const std::string& archive) {
    return run::LongestBatchLine(true, {{"BCK_RAR", "C:\\P"}, {"BCK_ARC", archive}, {"BCK_PW", "pw"}, {"BCK_RUN", "t"}});
  };
  EXPECT_LT(line("C:\\T\\Backup.rar"), 200u);
  EXPECT_EQ(line(std::string(9000, 'a')) - line(""), 9000u);
  EXPECT_GT(line(std::string(9000, 'a')), run::kBatchLineLimit);
}
