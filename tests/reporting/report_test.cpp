/*
 * Checks the HTML report writer byte for byte. HTML_INI creates or empties a file and writes the
 * head from ReportHead, line calls add text through the returned handle, and HTML_END writes the
 * closing tags and ends the handle. The tree calls write through the shared HTMARCH handle, which
 * TearDown sets back to 0 so that no test inherits another's. Further cases cover reopening with
 * HTML_APPEND, moving a report while it is open, and handles that name no open report.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/files.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "reporting/reporting.h"
#include "testsupport.h"

using namespace reporting;
using testsupport::ReadFile;

namespace {

// The head HTML_INI writes for the title "Naslov<br>", up to the opening of the script block; the
// title goes into the H1 line as given.
const std::string kExpectedHeadStart =
    "<HTML><HEAD><meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1250\">"
    "<TITLE>KDX Backup log</TITLE></HEAD><style> body{ font-family: Tahoma;background-color: "
    "#ffffff;font-size: 75%;color: #000000;}h1{font-family: Tahoma;font-size: 150%;color: "
    "#0000cc;font-weight: bold;background-color: #f0f0f0;}.updated{font-family: Tahoma;color: "
    "#cc0000;font-size: 110%;}.green{font-family: Tahoma;color: #00cc00;font-size: "
    "110%;}.blue{font-family: Tahoma;color: #0000cc;font-size: 110%;}.normaltext{font-family: "
    "Tahoma;font-size: 100%;color: #000000;font-weight: normal;text-transform: "
    "none;text-decoration: none;}</style><BODY>\r\n"
    "<H1 Align=Center>Naslov<br></H1><BR>\r\n"
    "    <style type=\"text/css\">\r\n"
    "body {\r\n"
    "font-size: 12px;\r\n"
    "font-family: tahoma;\r\n"
    "        background-color: white;\r\n"
    "      }\r\n"
    "      .root {\r\n"
    "      padding: 0px 0px 2px 0px\r\n"
    "      }\r\n"
    "      .root div {\r\n"
    "      padding: 0px 0px 0px 0px;\r\n"
    "      display: none;\r\n"
    "      margin-left: 3em;\r\n"
    "      }\r\n"
    "    </style>\r\n"
    "    <script type=\"text/javascript\" language=\"JavaScript\">\t\r\n";

class ReportTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string file = dir / "Backup_070325.html";
  void TearDown() override { HTMARCH = 0; }
};

}  // namespace

TEST_F(ReportTest, HeadByteForByte) {
  int h = HTML_INI(file, "Naslov<br>");
  ASSERT_GT(h, 0);
  HTML_END(h);
  std::string body = ReadFile(file);
  ASSERT_EQ(body.substr(0, kExpectedHeadStart.size()), kExpectedHeadStart);
  // HTML_END adds only the closing tags, so the file ends with the head's closing script line
  // followed by them.
  const std::string tail = "    </script>\r\n</BODY></HTML>";
  EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
  for (const char* fn : {"function toggleNode(node)", "function openNode(node)",
                         "function closeNode(node)", "function showNode(node)"})
    EXPECT_NE(body.find(fn), std::string::npos) << fn;
}

TEST_F(ReportTest, LinesRulesAndTreeBlocks) {
  HTMARCH = HTML_INI(file, "T");
  // Everything the calls below write comes after the head, so the expectation starts at the head's
  // length.
  size_t headSize = ReportHead("T").size();
  HTML_LINE(HTMARCH);
  HTML_LINETEXT(HTMARCH, "  Početak  ");
  ZAGTREE("Datoteke");
  STAVKATREE("C:\\a.txt");
  KRAJTREE();
  ZAGTREE("Prazno");
  KRAJTREE();
  HTML_END(HTMARCH);
  // HTML_LINETEXT keeps leading blanks, drops trailing ones and adds <BR> and CR LF; a tree block
  // with no items still closes both of its divs.
  EXPECT_EQ(ReadFile(file).substr(headSize),
            "<HR>\r\n"
            "  Početak<BR>\r\n"
            "    <div class=\"root\"><a href=\"\" onclick=\"toggleNode(this.parentNode); return "
            "false;\">Datoteke</a>\r\n"
            "      <div>C:\\a.txt</div>\r\n"
            "      </div>\r\n"
            "    </div>\r\n"
            "    <div class=\"root\"><a href=\"\" onclick=\"toggleNode(this.parentNode); return "
            "false;\">Prazno</a>\r\n"
            "      </div>\r\n"
            "    </div>\r\n"
            "</BODY></HTML>");
}

TEST_F(ReportTest, ExistingReportIsEmptied) {
  testsupport::WriteFile(file, std::string(5000, 'q'));
  int h = HTML_INI(file, "T");
  HTML_END(h);
  // The 5000 earlier bytes are gone: the file is truncated, not appended to.
  EXPECT_EQ(ReadFile(file), ReportHead("T") + "</BODY></HTML>");
}

TEST_F(ReportTest, MissingFolderGivesMinusOneAndNoFile) {
  EXPECT_EQ(HTML_INI(dir / "missing\\r.html", "T"), -1);
  EXPECT_FALSE(testsupport::FileExists(dir / "missing"));
}

// A handle that names no open report (none, a failed open, a made-up number) writes no
// file, and nothing into the report that is open.
TEST_F(ReportTest, NoReportOpenWritesNothing) {
  int open = HTML_INI(file, "T");
  ASSERT_GT(open, 0);
  for (int h : {0, -1, 12345}) {
    HTML_LINETEXT(h, "x");
    HTML_LINE(h);
    HTML_END(h);
  }
  HTMARCH = -1;
  ZAGTREE("x");
  STAVKATREE("x");
  KRAJTREE();
  // Listing the folder shows that no call made a file of its own; the open report is then ended
  // and holds only its head.
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(kit::Wide(dir / "*").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  do {
    std::string name = kit::Narrow(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  EXPECT_EQ(names, std::vector<std::string>{"Backup_070325.html"});
  HTML_END(open);
  EXPECT_EQ(ReadFile(file), ReportHead("T") + "</BODY></HTML>");
}

TEST_F(ReportTest, EndedHandleWritesNothingMore) {
  int h = HTML_INI(file, "T");
  HTML_END(h);
  // After HTML_END the handle is dead: this line and a second HTML_END add nothing.
  HTML_LINETEXT(h, "late");
  HTML_END(h);
  EXPECT_EQ(ReadFile(file), ReportHead("T") + "</BODY></HTML>");
}

TEST_F(ReportTest, AppendAddsAfterTheEnd) {
  int h = HTML_INI(file, "T");
  HTML_END(h);
  int again = HTML_APPEND(file);
  ASSERT_GT(again, 0);
  HTML_LINETEXT(again, "note");
  HTML_CLOSE(again);
  // HTML_CLOSE closes without writing the end tags, so the appended line follows the earlier end.
  EXPECT_EQ(ReadFile(file), ReportHead("T") + "</BODY></HTML>note<BR>\r\n");
  // HTML_APPEND does not create a missing file.
  EXPECT_EQ(HTML_APPEND(dir / "none.html"), -1);
}

TEST_F(ReportTest, MoveWritesOnIntoTheNewFile) {
  const std::string moved = dir / "Cilj.html";
  int h = HTML_INI(file, "T");
  HTML_LINETEXT(h, "prije");
  // After the move the same handle writes into the new file, and the old path no longer exists.
  ASSERT_TRUE(HTML_MOVE(h, moved));
  HTML_LINETEXT(h, "poslije");
  HTML_END(h);
  EXPECT_FALSE(testsupport::FileExists(file));
  EXPECT_EQ(ReadFile(moved), ReportHead("T") + "prije<BR>\r\nposlije<BR>\r\n</BODY></HTML>");
}

// A move that fails changes nothing: the old report keeps what it holds, its handle writes
// on into it, and no new file is left. An old report another program holds without sharing
// its reading cannot be read; read as empty it would be replaced by an empty report.
TEST_F(ReportTest, MoveThatFailsKeepsTheOldReport) {
  struct Case {
    const char* what;
    bool oldHeld;
    std::string target;
  };
  const Case cases[] = {{"old file unreadable", true, dir / "Cilj.html"},
                        {"new folder missing", false, dir / "missing\\Cilj.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int h = HTML_INI(file, "T");
    HTML_LINETEXT(h, "prije");
    kit::File holder;
    if (c.oldHeld) {
      // Opened for reading with only write sharing: other readers fail, yet the report's own
      // handle can still write into the file.
      holder.Reset(CreateFileW(kit::Wide(file).c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(holder);
      std::string unread;
      // Confirms the hold is in force before the move is tried.
      ASSERT_FALSE(kit::ReadWholeFile(file, unread));
    }
    EXPECT_FALSE(HTML_MOVE(h, c.target));
    HTML_LINETEXT(h, "poslije");
    HTML_END(h);
    // Released before reading, so the checks below can open the file.
    holder.Reset();
    EXPECT_FALSE(testsupport::FileExists(c.target));
    EXPECT_EQ(ReadFile(file), ReportHead("T") + "prije<BR>\r\nposlije<BR>\r\n</BODY></HTML>");
  }
}
