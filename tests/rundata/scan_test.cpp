// The source scan: exclusion rules, walk limits, the list file and the DBF freshness check.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "fixture.h"
#include "mail/mail.h"
#include "run/scan.h"
#include "run/scan_walk.h"
#include "settings/settings.h"

using fixture::Node;
using testsupport::ReadFile;

namespace {

struct ScanCase {
  const char* name;
  // The tree is made below root\src; paths in expected are relative to it.
  std::vector<Node> tree;  // below the source folder
  std::string extensions, folders;
  bool yearRule = false;
  int years = 0;
  // Every listed file as "relative path=flag"; files not named here must not be listed.
  std::vector<std::string> expected;
};

// Builds a path the given number of levels deep: Deep(2, "f") gives "L1\L2\f".
std::string Deep(int levels, const std::string& file) {
  std::string path;
  for (int i = 1; i <= levels; ++i) path += "L" + std::to_string(i) + "\\";
  return path + file;
}

// The extension and folder rules ignore case and work on substrings of the tokens; folder tokens
// keep their blanks and look only at the folder part. The year rule flags GD_ folders whose year
// is below the clock's year minus the count, and malformed GD_ names; a gd_ file name is flagged
// too. Names with an upper-case TMP or with no dot are not listed. Walking stops below 13 levels.
// Hidden and system entries are neither listed nor entered.
const ScanCase kScanCases[] = {
    {"ExtensionsOfTheDefaultList",
     {{"DATA\\A.PDF"}, {"DATA\\b.pdf"}, {"DATA\\C.JPEG"}, {"DATA\\w.ooo"}, {"DATA\\v.Ooo"}},
     "fax,tif,gif,pdf,grp,txt,dcx,jpg", "", false, 0,
     {"DATA\\A.PDF=N", "DATA\\b.pdf=N", "DATA\\C.JPEG=D", "DATA\\w.ooo=N", "DATA\\v.Ooo=N"}},
    {"ExtensionListIsASubstringTest",
     {{"a.doc"}, {"b.ocx"}, {"c.htm"}, {"d.docx"}, {"X.C"}, {"e.xls"}},
     " docx,html ", "", false, 0,
     {"a.doc=N", "b.ocx=N", "c.htm=N", "d.docx=N", "X.C=D", "e.xls=D"}},
    {"FolderTokenAnywhereInTheFolderPathNotInTheName",
     {{"AppData\\Local\\Temp\\x.doc"}, {"CONTEMPORARY\\y.doc"}, {"DATA\\temp.doc"}},
     "", "temp", false, 0,
     {"AppData\\Local\\Temp\\x.doc=N", "CONTEMPORARY\\y.doc=N", "DATA\\temp.doc=D"}},
    {"FolderTokensKeepTheirBlanks",
     {{"CACHE\\z.doc"}, {"TEMP\\z.doc"}, {"X CACHE\\z.doc"}},
     "", "temp, cache", false, 0,
     {"CACHE\\z.doc=D", "TEMP\\z.doc=N", "X CACHE\\z.doc=N"}},
    {"EmptyFolderListExcludesNothing", {{"TEMP\\a.doc"}, {"x\\b.doc"}}, "", "  ", false, 0,
     {"TEMP\\a.doc=D", "x\\b.doc=D"}},
    {"CroatianLettersUpperCased", {{"šuma\\a.doc"}, {"Žaba\\b.doc"}}, "", "ŠUMA,žaba", false, 0,
     {"šuma\\a.doc=N", "Žaba\\b.doc=N"}},
    {"YearRuleThreeYears",
     {{"GD_2021\\a.doc"}, {"GD_2020\\a.doc"}, {"GD_2030\\a.doc"}, {"GD_19\\a.doc"},
      {"x\\gd_2015.dbf"}, {"x\\plain.doc"}, {"GD_x\\a.doc"}},
     "", "", true, 3,
     {"GD_2021\\a.doc=D", "GD_2020\\a.doc=N", "GD_2030\\a.doc=D", "GD_19\\a.doc=N",
      "x\\gd_2015.dbf=N", "x\\plain.doc=D", "GD_x\\a.doc=N"}},
    {"YearRuleWithNoSelectionKeepsThisYear", {{"GD_2024\\a.doc"}, {"GD_2023\\a.doc"}}, "", "",
     true, 0, {"GD_2024\\a.doc=D", "GD_2023\\a.doc=N"}},
    {"YearRuleOff", {{"GD_2000\\a.doc"}}, "", "", false, 3, {"GD_2000\\a.doc=D"}},
    {"TmpAndNamesWithoutADotAreNotListed",
     {{"REPORT.TMP"}, {"XTMPY.DOC"}, {"other.tmp"}, {"README"}, {"Tmp.doc"}, {"sub.d\\a.b"}},
     "", "", false, 0, {"other.tmp=D", "Tmp.doc=D", "sub.d\\a.b=D"}},
    {"ThirteenLevelsBelowTheSourceButNotFourteen",
     {{Deep(13, "deep.doc")}, {Deep(14, "deeper.doc")}}, "", "", false, 0,
     {Deep(13, "deep.doc") + "=D"}},
    {"HiddenAndSystemAreNotListedNorVisited",
     {{"H\\", "", true}, {"H\\in.doc"}, {"hid.doc", "x", true}, {"sys.doc", "x", false, true},
      {"seen.doc"}},
     "", "", false, 0, {"seen.doc=D"}},
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanRules : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanRules, ListsAndFlags) {
  const ScanCase& c = GetParam();
  testsupport::FixedClock clock({2024, 12, 14, 12, 0, 0});
  fixture::Root root;
  fixture::MakeTree(root / "src", c.tree);
  run::RunInputs in = fixture::Inputs(root.path());
  in.excludedExtensions = c.extensions;
  in.excludedFolders = c.folders;
  in.yearRule = c.yearRule;
  in.yearCount = c.years;
  fixture::RecordingProgress progress;
  std::vector<settings::FileEntry> list;
  // PREGLEDAJ fills the local list and also the shared file list, whose size is checked at the
  // end.
  run::PREGLEDAJ(root / "src", list, in, progress);

  std::vector<std::string> got;
  const std::string prefix = root / "src" + "\\";
  // Turns each entry into its relative path plus "=" and its flag, for an order-free comparison.
  for (const auto& e : list) got.push_back(e.path.substr(prefix.size()) + "=" + e.include.text());
  std::vector<std::string> want = c.expected;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(settings::State().aFileList.size(), list.size());
}

INSTANTIATE_TEST_SUITE_P(Rules, ScanRules, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Izbacidirname, FolderPartOnlyAndEmptyTokensNeverMatch) {
  // The trailing comma makes an empty token, which never matches; "TEMP" matches inside
  // "TEMPDATA".
  EXPECT_TRUE(run::IZBACIDIRNAME("D:\\TEMPDATA\\a.doc", "TEMP,"));
  // The file name is not looked at, only the folder part.
  EXPECT_FALSE(run::IZBACIDIRNAME("D:\\DATA\\temp.doc", "TEMP,"));
  EXPECT_FALSE(run::IZBACIDIRNAME("D:\\DATA\\a.doc", ",,"));
  // Croatian letters match across case.
  EXPECT_TRUE(run::IZBACIDIRNAME("d:\\data\\čaj\\a.doc", "X,ČAJ"));
}

class ScanStageTest : public ::testing::Test {
 protected:
  testsupport::FixedClock clock{{2024, 12, 14, 12, 0, 0}};
  fixture::Root root;
  fixture::Report report{root / "report.html"};
  fixture::RecordingProgress progress;
  run::RunInputs in = fixture::Inputs(root / "prog");
  run::RunValues v;
  void SetUp() override { fixture::MakeFolders(root / "prog"); }
  void TearDown() override { settings::State().aFileList.clear(); }
};

TEST_F(ScanStageTest, ListFileBytesTotalsAndTheSameFileFromTwoRows) {
  fixture::MakeTree(root / "src", {{"a.doc", "abc"}, {"b.txt", "excluded"}, {"sub\\č.doc", "12345"}});
  testsupport::WriteFile(root / "prog\\listfile.ooo", "old list");
  in.excludedExtensions = "txt";
  in.sources = {root / "src", root / "src\\sub"};
  run::ScanStage(in, v, progress);

  const std::string src = root / "src";
  EXPECT_EQ(ReadFile(root / "prog\\listfile.ooo"),
            "\"" + src + "\\a.doc\"\r\n\"" + src + "\\sub\\č.doc\"\r\n\"" + src +
                "\\sub\\č.doc\"\r\n");
  EXPECT_EQ(v.nIncludedCount, 3);
  EXPECT_EQ(v.nTotalBytes, 13);
  EXPECT_EQ(settings::State().aFileList.size(), 4u);
  // One bar step for each of the two sources.
  EXPECT_EQ(progress.bars, (std::vector<int>{50, 100}));
  EXPECT_GE(progress.pumps, 2 * 4);  // while walking and after every entry examined
  ASSERT_FALSE(progress.labels.empty());
  EXPECT_EQ(progress.labels.back().second, "Pregledavam datoteke ( Ukupno 4 datoteka)");
  // Progress row 1 is bolded while scanning and un-bolded at the end.
  EXPECT_EQ(progress.bold, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
  // The report starts with the timestamped start line.
  EXPECT_EQ(report.Body().rfind("14.12.24 12:00:00 Pokrećem pakiranje podataka<BR>\r\n", 0), 0u);
}

TEST_F(ScanStageTest, MissingOrBlankSourceAddsNothingAndAWorkFileThatStaysIsLogged) {
  // A folder under the list file's name cannot be deleted, which forces the failure path.
  CreateDirectoryW(kit::Wide(root / "prog\\listfile.ooo").c_str(), nullptr);  // cannot be deleted
  in.sources = {root / "nowhere", "  "};
  testsupport::BoxRecorder boxes;
  run::ScanStage(in, v, progress);
  EXPECT_EQ(v.nIncludedCount, 0);
  // The folder reads as empty content.
  EXPECT_EQ(ReadFile(root / "prog\\listfile.ooo"), "");
  // Exactly one box: the missing and blank sources raise none.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Ne mogu obrisati listfile.ooo");
  EXPECT_NE(ReadFile(root / "prog\\backup.log").find("Ne mogu obrisati listfile.ooo"),
            std::string::npos);
}

// Listings of the named folders fail with the given errors while it lives: Wine running as
// root lists every folder, whatever its rights say.
class FailedListings {
 public:
  // Installs a hook that returns the given error for a listed folder and 0 for every other folder,
  // which is listed normally.
  explicit FailedListings(std::map<std::string, unsigned long> errors) {
    run::data::SetListingFault([errors = std::move(errors)](const std::string& folder) {
      auto it = errors.find(folder);
      return it == errors.end() ? 0ul : it->second;
    });
  }
  // Removing the hook keeps later tests listing normally.
  ~FailedListings() { run::data::SetListingFault(nullptr); }
  // Copying is deleted so that only one object resets the hook.
  FailedListings(const FailedListings&) = delete;
  FailedListings& operator=(const FailedListings&) = delete;
};

// A folder below a source folder that cannot be listed (access denied, a share gone) is said
// like an unreadable source folder, and the other folders are scanned as ever. A listing
// that finds nothing, a real empty folder and a folder the rules leave out say nothing.
TEST_F(ScanStageTest, FoldersBelowTheSourceThatCannotBeListedAreCauses) {
  const std::string src = root / "src";
  fixture::MakeTree(src, {{"a.doc"}, {"deny\\in.doc"}, {"deny\\deeper\\x.doc"}, {"ok\\b.doc"},
                          {"ok\\net\\n.doc"}, {"ok\\net\\more\\m.doc"}, {"empty\\"},
                          {"nothing\\"}, {"none\\"}, {"TEMP\\locked\\t.doc"}, {"GD_2015\\old\\g.doc"}});
  // Errors 5 and 64 appear in the messages. File-not-found and no-more-files read as empty folders
  // and say nothing. The TEMP and GD_2015 folders are left out by the rules before being listed,
  // so their errors never show.
  FailedListings failed({{src + "\\deny", ERROR_ACCESS_DENIED},
                         {src + "\\ok\\net", ERROR_NETNAME_DELETED},
                         {src + "\\nothing", ERROR_FILE_NOT_FOUND},
                         {src + "\\none", ERROR_NO_MORE_FILES},
                         {src + "\\TEMP\\locked", ERROR_ACCESS_DENIED},
                         {src + "\\GD_2015\\old", ERROR_ACCESS_DENIED}});
  in.excludedFolders = "temp";
  in.yearRule = true;
  in.yearCount = 3;
  in.sources = {src, root / "nowhere"};
  run::ScanStage(in, v, progress);

  // Only files outside the failed and excluded folders reach the list file.
  EXPECT_EQ(ReadFile(root / "prog\\listfile.ooo"), "\"" + src + "\\a.doc\"\r\n\"" + src + "\\ok\\b.doc\"\r\n");
  const std::string deny = "Direktorij " + src + "\\deny se ne može pročitati (greška 5).";
  const std::string net = "Direktorij " + src + "\\ok\\net se ne može pročitati (greška 64).";
  const std::string nowhere = "Direktorij " + root / "nowhere" + " ne postoji.";
  std::vector<std::string> causes = v.causes;
  // The two failed subfolders come in the walk's sibling order; the missing source is always last
  // because it is the second source.
  std::sort(causes.begin(), causes.begin() + std::min<size_t>(2, causes.size()));  // the walk's order
  EXPECT_EQ(causes, (std::vector<std::string>{deny, net, nowhere}));
  const std::string body = report.Body();
  const std::string log = ReadFile(root / "prog\\backup.log");
  for (const std::string& text : {deny, net}) {
    EXPECT_NE(body.find("14.12.24 12:00:00 <font color=\"#CC0000\">" + text + "</font><BR>\r\n"),
              std::string::npos) << body;
    EXPECT_NE(log.find(text), std::string::npos) << log;
  }
  // The failures are written before the packing start line.
  EXPECT_LT(body.find(deny), body.find("Pokrećem pakiranje podataka"));
}

// The walk notes only folders below the walked one: a source folder is the scan stage's to
// judge, and outside a scan nothing is noted.
TEST(Walk, NotesFoldersBelowTheWalkedOneOnly) {
  fixture::Root root;
  const std::string src = root / "src";
  fixture::MakeTree(src, {{"a.doc"}, {"sub\\b.doc"}});
  std::vector<settings::FileEntry> list;
  {
    FailedListings failed({{src + "\\sub", ERROR_ACCESS_DENIED}});
    run::DIRECTORYRECURSE(src, "*.*", list);
    // Failures are collected only while this object lives.
    run::data::UnreadFolders unread;
    // A missing root is not noted; judging it belongs to the scan stage.
    run::DIRECTORYRECURSE(root / "missing", "*.*", list);
    run::DIRECTORYRECURSE(src, "*.*", list);
    ASSERT_EQ(unread.folders().size(), 1u);
    EXPECT_EQ(unread.folders()[0].path, src + "\\sub");
    EXPECT_EQ(unread.folders()[0].error, static_cast<unsigned long>(ERROR_ACCESS_DENIED));
  }
  // Each of the two walks of src listed a.doc, and the denied sub added nothing.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, src + "\\a.doc");
  EXPECT_EQ(list[1].path, src + "\\a.doc");
}

TEST_F(ScanStageTest, PathsLongerThanMaxPath) {
  std::string folder = root / "src";
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  for (int i = 0; i < 5; ++i) {
    folder += "\\" + std::string(60, static_cast<char>('a' + i));
    CreateDirectoryW((L"\\\\?\\" + kit::Wide(folder)).c_str(), nullptr);
  }
  const std::string file = folder + "\\dug.doc";
  HANDLE h = CreateFileW((L"\\\\?\\" + kit::Wide(file)).c_str(), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  ASSERT_GT(file.size(), 300u);
  in.sources = {root / "src"};
  run::ScanStage(in, v, progress);
  // The list file holds the plain path, without the prefix.
  EXPECT_EQ(ReadFile(root / "prog\\listfile.ooo"), "\"" + file + "\"\r\n");
  EXPECT_EQ(v.nIncludedCount, 1);
}

TEST_F(ScanStageTest, EntriesReadAsTheDirectoryListingShowsThem) {
  static_assert(sizeof(settings::FileEntry) <= 64, "a million entries must stay small");
  // Eight days back at noon gives the date and time checked below.
  fixture::MakeTree(root / "src", {{"a.doc", "12345", false, false, 8}});
  // Read-only plus archive shows as "RA".
  SetFileAttributesW(kit::Wide(root / "src\\a.doc").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  in.sources = {root / "src"};
  run::ScanStage(in, v, progress);
  ASSERT_EQ(settings::State().aFileList.size(), 1u);
  settings::FileEntry& e = settings::State().aFileList[0];
  EXPECT_EQ(e.size, 5);
  EXPECT_EQ(e.Date(), "06.12.24");
  EXPECT_EQ(e.Time(), "12:00:00");
  EXPECT_EQ(e.AttributeText(), "RA");
  // include compares with "D" and takes "N" as a string.
  EXPECT_TRUE(e.include == "D");
  e.include = std::string("N");
  EXPECT_EQ(std::string(e.include), "N");
}

struct FreshCase {
  const char* name;
  std::vector<Node> tree;
  int age;  // of the error line; 0 for none
};

// 9114 is the age the stage reports when no DBF exists. A DBF eight days old is an error but seven
// days is not. The newest DBF counts, matched without regard to case. A DBF in an excluded folder
// does not count.
const FreshCase kFreshCases[] = {
    {"NoDbfCountsFrom2000", {{"a.doc"}}, 9114},
    {"EightDaysOld", {{"a.dbf", "x", false, false, 8}, {"b.doc", "x", false, false, 1}}, 8},
    {"SevenDaysOld", {{"a.dbf", "x", false, false, 7}}, 0},
    {"NewestOfAnyCaseCounts", {{"a.dbf", "x", false, false, 30}, {"b.DbF", "x", false, false, 2}}, 0},
    {"ExcludedDbfDoesNotCount",
     {{"TEMP\\new.dbf", "x", false, false, 1}, {"old.DBF", "x", false, false, 8}}, 8},
};

void PrintTo(const FreshCase& c, std::ostream* os) { *os << c.name; }

class DbfFreshness : public ScanStageTest, public ::testing::WithParamInterface<FreshCase> {};

TEST_P(DbfFreshness, ErrorLine) {
  const FreshCase& c = GetParam();
  fixture::MakeTree(root / "src", c.tree);
  in.excludedFolders = "temp";
  in.sources = {root / "src"};
  run::ScanStage(in, v, progress);
  const std::string line = "14.12.24 12:00:00<font color=\"#CC0000\"> GREŠKA: Najnovija DBF "
                           "datoteka u backupu je stara " + std::to_string(c.age) +
                           " dana.</font><BR>\r\n";
  // With a nonzero age the exact error line must appear; with zero there must be no error line at
  // all.
  if (c.age) EXPECT_NE(report.Body().find(line), std::string::npos) << report.Body();
  else EXPECT_EQ(report.Body().find("GREŠKA"), std::string::npos) << report.Body();
}

INSTANTIATE_TEST_SUITE_P(Dbf, DbfFreshness, ::testing::ValuesIn(kFreshCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanStageTest, StaleDbfMailsAtOnceWhenMailingIsOn) {
  // The mail's connection probe is refused at once and notes that in the open report.
  mail::SetProbeHost({"127.0.0.1", 1});
  testsupport::BoxRecorder boxes;
  fixture::MakeTree(root / "src", {{"a.dbf", "x", false, false, 8}});
  in.sources = {root / "src"};
  in.settings.Saljimail = "D";
  run::ScanStage(in, v, progress);
  const std::string body = report.Body();
  size_t error = body.find("stara 8 dana.");
  size_t note = body.find("trenutno nema internet veze");
  ASSERT_NE(error, std::string::npos);
  EXPECT_NE(note, std::string::npos);
  // The error line is written before the mail note.
  EXPECT_LT(error, note);
  // A stale DBF does not change the result.
  EXPECT_EQ(v.result, 1);
}

}  // namespace
