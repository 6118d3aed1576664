// The mail body page, line by line.
#include <gtest/gtest.h>

#include "mail/mail.h"
#include "testsupport.h"

namespace {

// Splits at each CR LF and drops the separators; any text after the last CR LF fails the check, so
// "a\r\nb" gives {"a"} with at stopping at 3 instead of 4.
std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = page.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(page.substr(at, end - at));
  EXPECT_EQ(at, page.size()) << "text after the last CR LF";
  return out;
}

// With the clock fixed to this value the date line reads "07.01.25 (04:00:12)", so the whole page
// can be compared as text.
const kit::DateTime kJan7{2025, 1, 7, 4, 0, 12, 2};

TEST(Logstring, WholePageForAnOkRun) {
  testsupport::FixedClock clock(kJan7);
  std::vector<std::string> expected = {
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">",
      "<head>",
      "<meta content=\"hr\" http-equiv=\"Content-Language\" />",
      "<meta content=\"text/html; charset=windows-1250\" http-equiv=\"Content-Type\" />",
      "<title>Untitled 1</title>",
      "<style type=\"text/css\">",
      ".style1 {", "color: #FFFFFF;", "text-align: center;", "background-color: #800000;", "}",
      ".style2 {", "background-color: #800000;", "}",
      ".style3 {", "font-family: Tahoma;", "font-size: medium;", "}",
      ".style4 {", "color: #FFFFFF;", "background-color: #009933;", "}",
      ".style5 {", "font-family: Tahoma;", "margin-bottom: 5px;", "}",
      ".style6 {", "font-family: Tahoma;", "margin-right: 866px;", "margin-bottom: 7px;", "}",
      ".style7 {", "\tbackground-color: #FF0000;", "color: #FFFFFF;", "}",
      ".style8 {", "\tbackground-color: #FF9933;", "color: #FFFFFF;", "}",
      "</style>",
      "</head>",
      "<body>",
      "<p class=\"style1\" style=\"width: 600px; height: 26px\"><strong>",
      "<span class=\"style2\">&nbsp;<span class=\"style3\">KDX Backup podataka v1.83</span>",
      "</span></strong></p>",
      "<p class=\"style5\">Log backupa podataka za datum 07.01.25 (04:00:12)</p>",
      "<p class=\"style5\">Backup je <span class=\"style4\"><strong>&nbsp;ISPRAVAN </strong>",
      "</span>&nbsp;</p>",
      "<p>&nbsp;</p>",
      "<p>&nbsp;</p>",
      "</body>",
      "</html>",
  };
  // Called with no arguments, LOGSTRING must build the same page as status 1 with no text.
  EXPECT_EQ(Lines(mail::LOGSTRING(1, "")), expected);
  EXPECT_EQ(mail::LOGSTRING(), mail::LOGSTRING(1, ""));
}

// The lines after the date line, by status and text.
TEST(Logstring, StatusLineAndParagraph) {
  testsupport::FixedClock clock(kJan7);
  const std::string close = "</span>&nbsp;</p>";
  struct Case {
    const char* name;
    int status;
    std::string text;
    std::vector<std::string> middle;
  } cases[] = {
      {"incomplete", 2, "",
       {"<p class=\"style5\">Backup je <span class=\"style8\"><strong>&nbsp;NEKOMPLETAN </strong>",
        close}},
      {"faulty", 3, "",
       {"<p class=\"style5\">Backup je <span class=\"style7\"><strong>&nbsp;NEISPRAVAN "
        "</strong><br><br>",
        close}},
      {"test mail", 4, "",
       {"<p class=\"style5\">Test mail je uspješno poslan.", close}},
      {"no status 0", 0, "", {close}},
      {"no status 5", 5, "", {close}},
      {"text unescaped", 1, "a <b>&</b> č",
       {"<p class=\"style5\">Backup je <span class=\"style4\"><strong>&nbsp;ISPRAVAN </strong>",
        "<p class=\"style5\">a <b>&</b> č", close}},
  };
  // The OK page has 53 lines: zero-based 47 is the status line, and the last four are the two
  // empty paragraphs, </body> and </html>.
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines(mail::LOGSTRING(c.status, c.text));
    ASSERT_GE(lines.size(), 50u) << c.name;
    // For status 0 or 5 the middle holds only the closing line, so no status line is written at
    // all; the text of the last case follows the status line as an unescaped paragraph of its own.
    std::vector<std::string> middle(lines.begin() + 47, lines.end() - 4);
    EXPECT_EQ(middle, c.middle) << c.name;
  }
}

}  // namespace
