// The archive check and the run report: the listing's answer, the totals, the four tree
// blocks, the result, the mail text and the failures of the listing.
#include <gtest/gtest.h>

#include <optional>

#include "fixture.h"
#include "run/check.h"
#include "run/data_util.h"
#include "run/stages.h"
#include "settings/settings.h"

using testsupport::ReadFile;

namespace {

// Builds a file-list entry with only the path, size and inclusion flag set; the defaults give an
// included one-byte file.
settings::FileEntry Entry(const std::string& path, bool included = true, long long size = 1) {
  settings::FileEntry e;
  e.path = path;
  e.size = size;
  e.include = included;
  return e;
}

// Members are built in declaration order, so root must come before report and in, which both build
// paths under it; the report stays open as the run's report for the whole test.
class CheckTest : public ::testing::Test {
 protected:
  // The fixed clock matches the day in the report and archive file names, so dated text in the
  // report stays the same on every run.
  testsupport::FixedClock clock{{2024, 12, 14, 12, 0, 0}};
  fixture::Root root;
  fixture::Report report{root / "Backup_141224.html"};
  fixture::RecordingProgress progress;
  run::RunInputs in = fixture::Inputs(root / "prog");
  run::RunValues v;
  testsupport::BoxRecorder boxes;

  void SetUp() override {
    fixture::MakeFolders(root / "prog");
    // Only a network target writes no free-space lines (see FreeSpaceLines.NetworkPathHasNone), so
    // the whole-body comparison in the totals test can match exactly.
    v.cTargetDir = "\\\\srv\\backup";  // no free-space lines
    v.cArchiveFile = root / "Backup_141224.rar";
    v.cReportFile = report.file();
    v.listStarted = true;  // the listing is the lister's of this run
  }
  // The file list lives in shared settings state, so each test leaves it empty for the tests that
  // follow.
  void TearDown() override { settings::State().aFileList.clear(); }

  // The check stage reads the listing from outlist.ooo in the program folder; the bytes are
  // written as given, with no line endings added.
  void Listing(const std::string& bytes) { testsupport::WriteFile(root / "prog\\outlist.ooo", bytes); }
  // The included count is set as the scan stage would set it; it is the "Ukupno datoteka za
  // backup" figure in the report.
  void Select(std::vector<settings::FileEntry> list) {
    v.nIncludedCount = 0;
    // yes() adds 1 for each included entry and 0 for each excluded one, so two included entries
    // and one excluded entry give 2.
    for (const auto& e : list) v.nIncludedCount += e.include.yes();
    settings::State().aFileList = std::move(list);
  }
  // The whole report file, head included; tests that compare exactly strip the head themselves.
  std::string Body() const { return testsupport::ReadFile(report.file()); }
};

// entries is the number of listing lines counted as archive entries, packed is the number of
// selected entries found in the listing, and missing is the number of included entries not found.
struct ListingCase {
  const char* name;
  std::vector<settings::FileEntry> list;
  std::string listing;
  int entries, packed, missing;
};
// Makes gtest print the case name instead of the raw bytes of the list and the listing.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

// Listing names replace the drive colon, or the two leading backslashes of a network path, with
// underscores, and each line ends in CRLF. Matching is exact and case-sensitive, so a longer or
// shorter name is another file. A last line without CR is no entry, while blank and short lines
// are entries. Bare LF and zero bytes are dropped, so the 13-byte listing still gives one entry.
// packed counts selected entries, so a path selected twice counts twice against one listing line.
// Excluded entries are neither looked up nor counted missing.
const ListingCase kListingCases[] = {
    {"DriveNameIsPacked", {Entry("C:\\Data\\a.dbf")}, "C_\\Data\\a.dbf\r\n", 1, 1, 0},
    {"NetworkPathIsPacked", {Entry("\\\\srv\\share\\x.doc")}, "__srv\\share\\x.doc\r\n", 1, 1, 0},
    {"LongerNameIsAnotherFile", {Entry("C:\\Data\\a.txt")}, "C_\\Data\\a.txt.old\r\n", 1, 0, 1},
    {"OnlyTheLongerOfTwoNamesPacked", {Entry("C:\\D\\ugovor.doc"), Entry("C:\\D\\ugovor.docx")},
     "C_\\D\\ugovor.docx\r\n", 1, 1, 1},
    {"LongerNameOutOfOrderIsAnotherFile", {Entry("C:\\b"), Entry("C:\\a")}, "C_\\a.x\r\nC_\\b\r\n", 2, 1, 1},
    {"KeyLongerThanTheEntry", {Entry("C:\\Data\\a.txt.old")}, "C_\\Data\\a.txt\r\n", 1, 0, 1},
    {"CaseCounts", {Entry("C:\\Data\\a.dbf")}, "C_\\data\\a.dbf\r\n", 1, 0, 1},
    {"LastLineWithoutCrIsNoEntry", {Entry("C:\\a.dbf")}, "C_\\b.dbf\r\nC_\\a.dbf", 1, 0, 1},
    {"EmptyListing", {Entry("C:\\a.dbf"), Entry("C:\\b.dbf")}, "", 0, 0, 2},
    {"BlankAndShortLinesAreEntries", {Entry("C:\\a.doc")}, "\r\nX\r\nC_\\a.doc\r\n", 3, 1, 0},
    {"LineFeedsAndZeroBytesSkipped", {Entry("C:\\a.doc")}, std::string("\n\0C_\\a.\0doc\r\n", 13), 1, 1, 0},
    {"CroatianLettersFromCodePage852", {Entry("C:\\Šš\\čćžđ.doc")},
     "C_\\\xE6\xE7\\\x9F\x86\xA7\xD0.doc\r\n", 1, 1, 0},
    {"OtherLettersBothPagesHave", {Entry("C:\\éüöäôß\\ÁÖÜÉ ő.doc")},
     "C_\\\x82\x81\x94\x84\x93\xE1\\\xB5\x99\x9A\x90 \x8B.doc\r\n", 1, 1, 0},
    {"ByteOfACharacterOnlyCodePage852Has", {Entry("C:\\ł.doc"), Entry("C:\\ł2.doc")},
     "C_\\\x88.doc\r\nC_\\\xB3" "2.doc\r\n", 2, 1, 1},
    {"DriveRootSourceWithDoubledBackslash", {Entry("C:\\\\x.doc")}, "C_\\x.doc\r\n", 1, 1, 0},
    {"ListingInAnotherOrder", {Entry("C:\\a"), Entry("C:\\b"), Entry("C:\\c"), Entry("C:\\d")},
     "C_\\d\r\nC_\\c\r\nC_\\b\r\nC_\\a\r\n", 4, 4, 0},
    {"SameFileTwiceOneEntry", {Entry("C:\\a"), Entry("C:\\a"), Entry("C:\\b")},
     "C_\\a\r\nC_\\b\r\n", 2, 3, 0},
    {"ExcludedAreNotLookedUp", {Entry("C:\\a.txt", false), Entry("C:\\b")}, "C_\\b\r\n", 1, 1, 0},
};

class ListingAnswer : public CheckTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ListingAnswer, Answer) {
  const ListingCase& c = GetParam();
  Select(c.list);
  Listing(c.listing);
  // Any end other than Done means the listing was not read, so the counts below would be
  // meaningless.
  ASSERT_EQ(run::CheckStage(in, v, progress), run::CheckEnd::Done);
  // The tray text has the form "Pakiranih:N\r\nNIJE pakirano:M\r\n"; for
  // OnlyTheLongerOfTwoNamesPacked that is 1 and 1.
  EXPECT_EQ(v.cTrayText, "Pakiranih:" + std::to_string(c.packed) + "\r\nNIJE pakirano:" +
                             std::to_string(c.missing) + "\r\n");
  EXPECT_NE(Body().find("Ukupno datoteka u backupu: " + std::to_string(c.entries) + "<BR>"),
            std::string::npos);
  EXPECT_EQ(v.missingCount, c.missing);
  // A single missing file raises the result from 1 to 2; with nothing missing it stays at 1.
  EXPECT_EQ(v.result, c.missing ? 2 : 1);
}

// Each case runs under its own name, for example Check/ListingAnswer.Answer/CaseCounts.
INSTANTIATE_TEST_SUITE_P(Check, ListingAnswer, ::testing::ValuesIn(kListingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckTest, TotalsTreeBlocksAndMailText) {
  Select({Entry("C:\\src1\\p.doc", true, 1024), Entry("C:\\src1\\m.doc", true, 1024),
          Entry("C:\\src2\\e.txt", false)});
  // 2048 bytes over 1024 gives the "2 Kb" total line.
  v.nTotalBytes = 2048;
  v.result = 3;  // the target fell back; a missing file makes it 2
  in.sources = {"C:\\src1", "C:\\src2"};
  // The blanks are kept as typed: the report shows "txt " and, after its own separator, " temp".
  in.excludedExtensions = "txt ";
  in.excludedFolders = " temp";
  // Three years back from the clock's year gives the 2021 in the year-rule line below.
  in.yearCount = 3;
  // With "N" the packed files are listed in blue in the backup block; the next test shows "D"
  // switching that off.
  in.settings.ZapisOK = "N";
  // A 3072-byte archive gives the "3 Kb" archive line.
  testsupport::WriteFile(v.cArchiveFile, std::string(3072, 'r'));
  // Only p.doc is in the listing, so m.doc is the one missing file.
  Listing("C_\\src1\\p.doc\r\n");
  ASSERT_EQ(run::CheckStage(in, v, progress), run::CheckEnd::Done);

  const std::string body = Body();
  // The fixture's Report opens the file with the title "T", so this head is what the body follows.
  const std::string head = reporting::ReportHead("T");
  // Two included entries, one listing line, 2048 bytes and a 3072-byte archive give these four
  // lines.
  const std::string totals =
      "<p class=\"blue\">Ukupno datoteka za backup: 2<BR>\r\n"
      "Ukupno datoteka u backupu: 1<BR>\r\n"
      "Ukupna veličina datoteka : 2 Kb<BR>\r\n"
      "Ukupna veličina arhive : 3 Kb<BR>\r\n"
      "</p><BR>\r\n";
  const std::string open = "    <div class=\"root\"><a href=\"\" onclick=\"toggleNode(this.parentNode); "
                           "return false;\">";
  const std::string close = "      </div>\r\n    </div>\r\n";
  auto item = [](const std::string& text) { return "      <div>" + text + "</div>\r\n"; };
  // The four blocks are source folders, files not in the backup, files in the backup (legend, then
  // packed files in blue and missing files in red), and excluded files after the exclusion rules.
  // m.doc appears both in the missing block and in red in the backup block.
  const std::string blocks =
      open + "Popis direktorija koji se backupiraju (2).</a>\r\n" + item("C:\\src1") +
      item("C:\\src2") + close +
      open + "<br>Popis datoteka koje NISU u backupu (1).</a>\r\n" +
      item("<font color=\"#CC0000\">C:\\src1\\m.doc</font>") + close +
      open + "<br>Popis datoteka u backupu (1).</a>\r\n" +
      item("<br><font color=\"#0000CC\">Plavom</font> bojom su označene uspješno pakirane datoteke ") +
      item("<font color=\"#CC0000\">Crvenom</font> bojom su označene neuspješno pakirane datoteke ") +
      item("<br>") + item("<font color=\"#0000CC\">C:\\src1\\p.doc</font>") +
      item("<font color=\"#CC0000\">C:\\src1\\m.doc</font>") + close +
      open + "<br>Popis datoteka koje su izbačene iz backupa (1).</a>\r\n" +
      item(">> Ekstenzije: txt ") + item(">> Direktoriji:  temp") +
      item(">> GD_GGGG direktoriji gdje je GGGG manji od 2021") +
      item("<font color=\"#CCAA00\">C:\\src2\\e.txt</font>") + close;
  // The body ends with the closing tags, so the check stage finishes the report itself.
  EXPECT_EQ(body.substr(head.size()), totals + blocks + "</BODY></HTML>");

  EXPECT_EQ(v.result, 2);
  // A zero handle shows the stage closed the report; the fixture's destructor then has nothing
  // left to close.
  EXPECT_EQ(reporting::HTMARCH, 0);
  // rfind(x, 0) == 0 is a starts-with test: the mail begins with the head, the totals and the
  // counts of incorrect and correct files, then a computer section.
  EXPECT_EQ(v.mailText.rfind(head + totals + "<br>Broj NEISPRAVNIH datoteka u backupu :1"
                                        "<br>Broj ISPRAVNIH datoteka u backupu :1<br><br><HR>Computer:",
                             0),
            0u)
      << v.mailText;
  EXPECT_NE(v.mailText.find("<br>OS: Microsoft Windows"), std::string::npos);
  // The mail text ends with a horizontal rule.
  EXPECT_EQ(v.mailText.substr(v.mailText.size() - 4), "<HR>");
  ASSERT_FALSE(progress.labels.empty());
  // The last label goes to progress row 4 once the log is being written.
  EXPECT_EQ(progress.labels.back(), (std::pair<int, std::string>{4, "Zapisujem log ..."}));
}

TEST_F(CheckTest, CorrectFilesNotWrittenWhenSwitchedOff) {
  Select({Entry("C:\\p.doc"), Entry("C:\\m.doc")});
  // "D" replaces the list of correct files with a black note; missing files are still listed.
  in.settings.ZapisOK = "D";
  Listing("C_\\p.doc\r\n");
  run::CheckStage(in, v, progress);
  const std::string body = Body();
  size_t block = body.find("<br>Popis datoteka u backupu (1).");
  size_t excluded = body.find("Popis datoteka koje su izbačene");
  ASSERT_NE(block, std::string::npos);
  // Cutting the body between the backup block heading and the excluded block heading keeps the
  // searches inside that one block.
  std::string packed = body.substr(block, excluded - block);
  EXPECT_NE(packed.find("<font color=\"#000000\">Isključeno je zapisivanje ispravnih datoteka u log</font>"),
            std::string::npos);
  EXPECT_EQ(packed.find("C:\\p.doc"), std::string::npos);
  EXPECT_NE(packed.find("<font color=\"#CC0000\">C:\\m.doc</font>"), std::string::npos);
}

TEST_F(CheckTest, ListingMissingEndsTheRunEarly) {
  Select({Entry("C:\\a")});
  // Without outlist.ooo the stage stops before any totals are written.
  ASSERT_EQ(run::CheckStage(in, v, progress), run::CheckEnd::ListingMissing);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  // The one message box names the full listing path.
  EXPECT_EQ(boxes.boxes()[0].text, "Datoteka " + root / "prog" + "\\outlist.ooo NE postoji");
  // The report is left open for the caller to finish.
  EXPECT_GT(reporting::HTMARCH, 0);
  EXPECT_EQ(Body().find("Ukupno datoteka"), std::string::npos);
  // An early end leaves the result untouched at its default.
  EXPECT_EQ(v.result, 1);
}

// A night whose listing job never ran (the packing was refused) reads no listing: what
// the file holds is an earlier night's, and every selected file counts missing.
TEST_F(CheckTest, NoListingJobReadsNoListing) {
  Select({Entry("C:\\a"), Entry("C:\\b")});
  Listing("C_\\a\r\nC_\\b\r\n");
  // With neither job started, the stale listing is ignored: no entries are read, and both selected
  // files count missing.
  v.packStarted = v.listStarted = false;
  ASSERT_EQ(run::CheckStage(in, v, progress), run::CheckEnd::Done);
  EXPECT_EQ(v.missingCount, 2);
  EXPECT_EQ(v.result, 2);
  EXPECT_NE(Body().find("Ukupno datoteka u backupu: 0"), std::string::npos);
}

TEST_F(CheckTest, UnreadableListingCountsEveryFileMissing) {
  Select({Entry("C:\\a"), Entry("C:\\b")});
  // A folder at the listing path exists but cannot be opened as a file, unlike ListingMissing,
  // where there is no file at all.
  CreateDirectoryW(kit::Wide(root / "prog\\outlist.ooo").c_str(), nullptr);
  ASSERT_EQ(run::CheckStage(in, v, progress), run::CheckEnd::Done);
  EXPECT_EQ(v.missingCount, 2);
  EXPECT_EQ(v.result, 2);
  // The open failure is written to backup.log in the program folder.
  EXPECT_NE(ReadFile(root / "prog\\backup.log").find("Ne mogu otvoriti"), std::string::npos);
}

// What the archiver job handed over decides whether the archive is whole.
struct VerdictCase {
  const char* name;
  // Exit codes of the archiver and lister jobs; nullopt means the job reported no code.
  std::optional<int> pack, list;
  // started sets both packStarted and listStarted; limit marks packing cut off by its time limit.
  bool started, limit;
  std::optional<std::string> archive;  // its bytes; none: no archive file
  // before is the result on entry and after is the result expected once the verdict is done.
  int before;
  // Expected causes, in the order the verdict adds them.
  std::vector<std::string> causes;
  int after;
};
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

// Code 1 from the archiver adds no cause and leaves the listing check to decide. Other nonzero
// codes, a kill (-1), a missing code, a lister failure, an empty archive or no archive at all each
// add a cause and raise a result of 1 to 2. A result of 3 stays 3. When there is no archive, the
// lister's code is not reported, as NothingToAdd shows. A run whose jobs never started adds
// nothing but is not whole.
const VerdictCase kVerdictCases[] = {
    {"Whole", 0, 0, true, false, "rar", 1, {}, 1},
    {"WarningLeavesItToTheListingCheck", 1, 0, true, false, "rar", 1, {}, 1},
    {"ArchiverError", 5, 0, true, false, "rar", 1, {"Arhiver je završio s greškom (kod 5)."}, 2},
    {"KilledArchiver", -1, 0, true, false, "rar", 1, {"Arhiver je prekinut (kod -1)."}, 2},
    {"NoPackingCode", std::nullopt, 0, true, false, "rar", 1, {"Arhiver nije javio izlazni kod."}, 2},
    {"PackingLimit", std::nullopt, std::nullopt, true, true, std::nullopt, 1,
     {"Pakiranje nije završeno: arhiver je prekinut nakon dva sata.", "Arhiva nije napravljena."}, 2},
    {"DamagedArchive", 0, 3, true, false, "rar", 1, {"Arhiva je oštećena: lister je završio s kodom 3."}, 2},
    {"NoListingCode", 0, std::nullopt, true, false, "rar", 1,
     {"Arhiva nije provjerena: lister nije javio izlazni kod."}, 2},
    {"EmptyArchive", 0, 0, true, false, "", 1, {"Arhiva je prazna."}, 2},
    {"NothingToAdd", 10, 6, true, false, std::nullopt, 1,
     {"Arhiver je završio s greškom (kod 10).", "Arhiva nije napravljena."}, 2},
    {"FallbackStaysThree", 5, 0, true, false, "rar", 3, {"Arhiver je završio s greškom (kod 5)."}, 3},
    {"RefusedPackingKeepsTheDaysArchive", std::nullopt, std::nullopt, false, false, "rar", 1, {}, 1},
};

class Verdict : public CheckTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdict, CausesAndResult) {
  const VerdictCase& c = GetParam();
  v.packCode = c.pack;
  v.listCode = c.list;
  v.packStarted = v.listStarted = c.started;
  v.packLimit = c.limit;
  v.result = c.before;
  // The archive file is written only when the case gives its bytes; an empty string still makes an
  // empty file.
  if (c.archive) testsupport::WriteFile(v.cArchiveFile, *c.archive);
  run::ArchiveVerdict(in, v);
  EXPECT_EQ(v.causes, c.causes);
  EXPECT_EQ(v.result, c.after);
  // Only a whole archive may stand in for the day's earlier one.
  EXPECT_EQ(v.archiveWhole, c.started && c.causes.empty());
  const std::string log = ReadFile(root / "prog\\backup.log");
  for (const std::string& cause : c.causes) {
    // Each cause must appear in red in the report and also in backup.log.
    EXPECT_NE(Body().find("<font color=\"#CC0000\">" + cause + "</font><BR>"), std::string::npos) << cause;
    EXPECT_NE(log.find(cause), std::string::npos) << cause;
  }
}

INSTANTIATE_TEST_SUITE_P(Check, Verdict, ::testing::ValuesIn(kVerdictCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A report that could not be opened is said once, and reaches the mail text.
TEST_F(CheckTest, ReportThatCannotBeWrittenIsSaidOnce) {
  // -1 stands for a report handle that could not be opened. The second call checks that the
  // message is not written again.
  run::ReportFailure(in, v, -1);
  run::ReportFailure(in, v, -1);
  const std::string text = "Izvještaj " + v.cReportFile + " se ne može zapisati (greška ";
  const std::string log = ReadFile(root / "prog\\backup.log");
  EXPECT_NE(log.find(text), std::string::npos);
  // The first and last occurrences being equal shows the text was logged exactly once.
  EXPECT_EQ(log.find(text), log.rfind(text));
  // The failure raises the result from 1 to 2.
  EXPECT_EQ(v.result, 2);
  EXPECT_NE(v.mailText.find(text), std::string::npos);
  // An open report that wrote everything is no failure.
  run::RunValues good;
  // The live handle opened by the fixture counts as a report that wrote everything.
  run::ReportFailure(in, good, reporting::HTMARCH);
  EXPECT_EQ(good.result, 1);
  EXPECT_TRUE(good.causes.empty());
}

TEST_F(CheckTest, HugeLineIsCutAndStillAnswers) {
  Select({Entry("C:\\a.doc"), Entry("C:\\b.doc")});
  // The 300000 extra characters force the line to be cut. The listing line after it must still be
  // read.
  Listing("C_\\a.doc" + std::string(300000, 'x') + "\r\nC_\\b.doc\r\n");
  ASSERT_EQ(run::CheckStage(in, v, progress), run::CheckEnd::Done);
  // The cut line names no selected file (a.doc is not a.docxxx...); b.doc after it is found.
  EXPECT_EQ(v.missingCount, 1);
  EXPECT_EQ(v.cTrayText, "Pakiranih:1\r\nNIJE pakirano:1\r\n");
  // The cut is reported in backup.log.
  EXPECT_NE(ReadFile(root / "prog\\backup.log").find("predugih redaka"), std::string::npos);
}

TEST_F(CheckTest, PostRunProgramNote) {
  Select({});
  Listing("");
  testsupport::WriteFile(root / "post.bat", "@echo off\r\n");
  // The surrounding blanks are trimmed; the note shows the bare path.
  in.settings.Pokreni = " " + root / "post.bat" + " ";
  run::CheckStage(in, v, progress);
  // An existing program gets a note with the "blue" class.
  EXPECT_NE(Body().find("<p class=\"blue\">Podešeno je pokretanje programa: " + root / "post.bat" + "<BR>"),
            std::string::npos);
}

TEST_F(CheckTest, PostRunProgramMissingNote) {
  Select({});
  Listing("");
  in.settings.Pokreni = root / "nema.bat";
  run::CheckStage(in, v, progress);
  // A program that cannot be found gets a note with the "updated" class and says it is missing.
  EXPECT_NE(Body().find("<p class=\"updated\">Podešeno je pokretanje programa: " + root / "nema.bat" +
                        " ali ne mogu pronaći taj program!<BR>"),
            std::string::npos);
}

TEST(FreeSpace, Percentage) {
  // Arguments are free space and then total space; the percentage is truncated to an integer, so 1
  // of 3 gives 33. A zero total counts as 100.
  EXPECT_EQ(run::data::FreePercent(25.0 * 1024 * 1024, 100.0 * 1024 * 1024), 25);
  EXPECT_EQ(run::data::FreePercent(0, 0), 100);
  EXPECT_EQ(run::data::FreePercent(1, 3), 33);
}

// A bare fixture for calling FreeSpaceLines directly; Report::Body returns only what follows the
// head.
class FreeSpaceLines : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  fixture::Report report{dir / "r.html"};
  run::RunValues v;
};

// A drive that cannot be queried still writes the three lines, with zeros and the 100% that
// FreePercent gives for a zero total.
TEST_F(FreeSpaceLines, DriveThatCannotBeQueried) {
  v.cTargetDir = "Q:\\BACKUP";
  run::FreeSpaceLines(v);
  EXPECT_EQ(report.Body(),
            "<br><p class=\"blue\">Ukupno prostora na disku: 0 Kb<BR>\r\n"
            "Praznog prostora na disku: 0 Kb<BR>\r\n"
            "Postotak praznog prostora: 100%<BR>\r\n");
}

TEST_F(FreeSpaceLines, NetworkPathHasNone) {
  v.cTargetDir = "\\\\srv\\share\\BACKUP";
  run::FreeSpaceLines(v);
  EXPECT_EQ(report.Body(), "");
}

TEST_F(FreeSpaceLines, RealDrive) {
  v.cTargetDir = dir.path();
  run::FreeSpaceLines(v);
  const std::string body = report.Body();
  EXPECT_EQ(body.rfind("<br><p class=\"blue\">Ukupno prostora na disku: ", 0), 0u) << body;
  // Only the final "b" of the size unit is pinned, so the test holds whatever unit is chosen.
  EXPECT_NE(body.find("b<BR>\r\nPraznog prostora na disku: "), std::string::npos) << body;
  EXPECT_NE(body.find("%<BR>\r\n"), std::string::npos) << body;
  // On a real drive, neither size may come out as zero.
  EXPECT_EQ(body.find(" 0 Kb"), std::string::npos) << body;
}

}  // namespace
