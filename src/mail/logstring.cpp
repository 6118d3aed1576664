// The HTML page that is the body of every mail: title bar, date line, status line.
#include <cstdio>

#include "kit/clock.h"
#include "mail/mail.h"
#include "settings/settings.h"

namespace mail {

namespace {

// Each entry becomes one page line ending in CR LF. The last entry opens the title paragraph,
// which LOGSTRING closes after the version line; the style4, style8 and style7 classes colour the
// status lines below.
constexpr const char* kHead[] = {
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
};

// Status lines by status 1..4; any other status has none.
constexpr const char* kStatusLines[] = {
    "<p class=\"style5\">Backup je <span class=\"style4\"><strong>&nbsp;ISPRAVAN </strong>",
    "<p class=\"style5\">Backup je <span class=\"style8\"><strong>&nbsp;NEKOMPLETAN </strong>",
    "<p class=\"style5\">Backup je <span class=\"style7\"><strong>&nbsp;NEISPRAVAN "
    "</strong><br><br>",
    "<p class=\"style5\">Test mail je uspješno poslan.",
};

}  // namespace

// The page is built in order by appending each line plus CR LF, so the output line breaks follow
// the entries one for one.
std::string LOGSTRING(int status, const std::string& text) {
  std::string page;
  auto line = [&page](const std::string& l) { page += l + "\r\n"; };
  for (const char* l : kHead) line(l);
  line("<span class=\"style2\">&nbsp;<span class=\"style3\">KDX Backup podataka v" +
       settings::State().cVersion + "</span>");
  line("</span></strong></p>");

  kit::DateTime now = kit::RunStart();
  char stamp[64];
  // Day, month and the two-digit year come first, then the time in brackets, each padded to two
  // digits. For example, the 5th of March at 14:07:09 in a year ending in 07 prints as "05.03.07
  // (14:07:09)".
  std::snprintf(stamp, sizeof stamp, "%02d.%02d.%02d (%02d:%02d:%02d)", now.day, now.month,
                now.year % 100, now.hour, now.minute, now.second);
  line(std::string("<p class=\"style5\">Log backupa podataka za datum ") + stamp + "</p>");

  // Status 2 takes kStatusLines[1], the NEKOMPLETAN line. A status of 0, 5 or a negative number
  // adds no status line.
  if (status >= 1 && status <= 4) line(kStatusLines[status - 1]);
  // An empty text adds no paragraph.
  if (!text.empty()) line("<p class=\"style5\">" + text);
  // These closing tags are written whether or not a status line or text paragraph came before.
  line("</span>&nbsp;</p>");
  line("<p>&nbsp;</p>");
  line("<p>&nbsp;</p>");
  line("</body>");
  line("</html>");
  return page;
}

}  // namespace mail
