// Rotation of old backups: which archives go, what goes with them, and when nothing does.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "run/check.h"

using fixture::Node;

namespace {

struct RotateCase {
  const char* name;
  // The day setting as typed; the code reads only its leading digits.
  std::string days;
  // The run's result when rotation starts; 2 refuses to delete.
  int result;
  std::vector<Node> target;
  std::vector<std::string> kept;  // every file left in the target folder, sorted
  std::vector<std::string> lines; // report lines after the setting line
};
void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

// A file with the content "x" and its last write the given number of days before the clock.
Node Aged(const std::string& name, int days, bool hidden = false) {
  return Node{name, "x", hidden, false, days};
}

const std::vector<Node> kTarget = {
    Aged("Backup_010124.rar", 31), Aged("Backup_010124.zip", 31), Aged("Backup_010124.html", 31),
    Aged("Backup_010124.iso", 31), Aged("Log_010124.zip", 31),    Aged("Backup_020124.rar", 30),
    Aged("Backup_020124.zip", 30), Aged("Backup_141224.rar", 0),  Aged("foreign.RAR", 40),
    Aged("hidden.rar", 40, true),
};

// With "30", the files 31 and 40 days old go and the one 30 days old stays. "abc" reads as 0, so
// everything older than today goes. "35 dana" keeps only the 40-day file. A result of 2 or a
// negative limit refuses with its own line. The no-deletion line has no leading "<br> ".
const RotateCase kRotateCases[] = {
    {"OlderThanTheLimitGoWithTheirFiles", "30", 1, kTarget,
     {"Backup_020124.rar", "Backup_020124.zip", "Backup_141224.rar", "Log_010124.zip", "hidden.rar"},
     {"<br> >> Brišem stari backup: TARGET\\Backup_010124.rar", "<br> >> Brišem stari backup: TARGET\\foreign.RAR"}},
    {"NonNumericLimitKeepsOnlyToday", "abc", 1, kTarget,
     {"Backup_141224.rar", "Log_010124.zip", "hidden.rar"},
     {"<br> >> Brišem stari backup: TARGET\\Backup_010124.rar",
      "<br> >> Brišem stari backup: TARGET\\Backup_020124.rar",
      "<br> >> Brišem stari backup: TARGET\\foreign.RAR"}},
    {"LeadingDigitsCount", "35 dana", 1, kTarget,
     {"Backup_010124.html", "Backup_010124.iso", "Backup_010124.rar", "Backup_010124.zip",
      "Backup_020124.rar", "Backup_020124.zip", "Backup_141224.rar", "Log_010124.zip", "hidden.rar"},
     {"<br> >> Brišem stari backup: TARGET\\foreign.RAR"}},
    {"IncompleteBackupRefuses", "30", 2, kTarget,
     {"Backup_010124.html", "Backup_010124.iso", "Backup_010124.rar", "Backup_010124.zip",
      "Backup_020124.rar", "Backup_020124.zip", "Backup_141224.rar", "Log_010124.zip",
      "foreign.RAR", "hidden.rar"},
     {"<br> >> Stari backup nije obrisan jer zadnji backup nije kompletan."}},
    {"NegativeLimitDeletesNothing", "-5", 1, kTarget,
     {"Backup_010124.html", "Backup_010124.iso", "Backup_010124.rar", "Backup_010124.zip",
      "Backup_020124.rar", "Backup_020124.zip", "Backup_141224.rar", "Log_010124.zip",
      "foreign.RAR", "hidden.rar"},
     {"<br> >> Stari backup nije obrisan jer je broj dana manji od 0."}},
    {"NothingOldEnough", "30", 1, {Aged("Backup_141224.rar", 0)}, {"Backup_141224.rar"},
     {">> Nema starih backupa za brisanje."}},
};

class RotationCase : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotationCase, DeletesAndLines) {
  const RotateCase& c = GetParam();
  testsupport::FixedClock clock({2024, 12, 14, 12, 0, 0});
  fixture::Root root;
  fixture::MakeTree(root / "target", c.target);
  fixture::Report report(root / "r.html");
  run::RunInputs in = fixture::Inputs(root.path());
  run::RunValues v;
  v.lRotateOld = true;
  v.cRotateDays = c.days;
  v.cTargetDir = root / "target";
  v.result = c.result;
  run::RotateOldBackups(in, v);

  std::vector<std::string> kept;
  WIN32_FIND_DATAW fd;
  // Collects every file left in the target, skipping folders; both lists are sorted because the
  // file system chooses the order.
  HANDLE h = FindFirstFileW(kit::Wide(root / "target\\*").c_str(), &fd);
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) kept.push_back(kit::Narrow(fd.cFileName));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> want = c.kept;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(kept, want);

  // The setting line opens both the report body and the mail text.
  std::string setting = "Podešeno je brisanje starih backupa starijih od " + c.days + " dana";
  std::string body = "<br>" + setting + "<BR>\r\n";
  std::string mail = "<br><br>" + setting;
  std::vector<std::string> lines = c.lines;
  // The archives go in listing order, which the file system chooses.
  std::sort(lines.begin(), lines.end());
  // What follows the setting line is the rotation's own lines.
  std::string reported = report.Body().substr(body.size());
  for (std::string text : lines) {
    // Replaces the placeholder with the real target folder, so the expected lines carry the full
    // path.
    if (size_t at = text.find("TARGET"); at != std::string::npos) text.replace(at, 6, v.cTargetDir);
    EXPECT_NE(reported.find(text + "<BR>\r\n"), std::string::npos) << text;
    EXPECT_NE(v.mailText.find(text), std::string::npos) << text;
  }
  size_t reportedLines = std::count(reported.begin(), reported.end(), '\n');
  // One line per expected text: this shows no other lines were written.
  EXPECT_EQ(reportedLines, lines.size()) << reported;
  EXPECT_EQ(report.Body().rfind(body, 0), 0u);
  EXPECT_EQ(v.mailText.rfind(mail, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rotation, RotationCase, ::testing::ValuesIn(kRotateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rotation, RefusalAndNothingToDeleteInTheMailText) {
  testsupport::FixedClock clock({2024, 12, 14, 12, 0, 0});
  fixture::Root root;
  run::RunInputs in = fixture::Inputs(root.path());
  run::RunValues v;
  v.lRotateOld = true;
  v.cRotateDays = "3";
  // The target folder does not exist; the refusal is decided by the result before the folder is
  // looked at.
  v.cTargetDir = root / "missing";
  // A result of 3 refuses rotation just as 2 does.
  v.result = 3;
  run::RotateOldBackups(in, v);
  EXPECT_EQ(v.mailText,
            "<br><br>Podešeno je brisanje starih backupa starijih od 3 dana"
            "<br><br> >> Stari backup nije obrisan jer zadnji backup nije kompletan.");
  v.mailText.clear();
  v.result = 1;
  // With the result at 1, the missing folder yields the no-deletion line.
  run::RotateOldBackups(in, v);
  EXPECT_EQ(v.mailText,
            "<br><br>Podešeno je brisanje starih backupa starijih od 3 dana"
            "<br><br> >> Nema starih backupa za brisanje.");
  v.mailText.clear();
  v.lRotateOld = false;
  // With rotation off, nothing is added to the mail text.
  run::RotateOldBackups(in, v);
  EXPECT_EQ(v.mailText, "");
}

}  // namespace

// An archive whose name has no Windows-1250 form stays, whatever its age, and is never taken
// for the archive its name would narrow to (Arhiva_ø.rar for a fresh Arhiva_o.rar).
TEST(Rotation, ANameWithoutAWindows1250FormIsNeverTakenForAnother) {
  testsupport::FixedClock clock({2024, 12, 14, 12, 0, 0});
  fixture::Root root;
  fixture::MakeTree(root / "target", {Aged("Stara.rar", 60), Aged("Arhiva_o.rar", 0), Aged("Arhiva_o.html", 0)});
  const std::wstring odd = kit::Wide(root / "target\\") + L"Arhiva_\u00F8.rar";
  // Reads Stara.rar's 60-day write time so the odd-named file can be made just as old.
  HANDLE old = CreateFileW(kit::Wide(root / "target\\Stara.rar").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  FILETIME written{};
  GetFileTime(old, nullptr, nullptr, &written);
  CloseHandle(old);
  // Wide-character calls are needed to create a name with no Windows-1250 form.
  HANDLE h = CreateFileW(odd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFileTime(h, nullptr, nullptr, &written);
  CloseHandle(h);
  fixture::Report report(root / "r.html");
  run::RunInputs in = fixture::Inputs(root.path());
  run::RunValues v;
  v.lRotateOld = true;
  v.cRotateDays = "30";
  v.cTargetDir = root / "target";
  run::RotateOldBackups(in, v);
  // The old archive is deleted, but the fresh archive and its report are kept, and the odd-named
  // file survives despite its age.
  EXPECT_FALSE(testsupport::FileExists(root / "target\\Stara.rar"));
  EXPECT_TRUE(testsupport::FileExists(root / "target\\Arhiva_o.rar"));
  EXPECT_TRUE(testsupport::FileExists(root / "target\\Arhiva_o.html"));
  EXPECT_NE(GetFileAttributesW(odd.c_str()), INVALID_FILE_ATTRIBUTES);
}
