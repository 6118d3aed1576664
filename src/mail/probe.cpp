// The connectivity probe that precedes every mail and notice, and its note in the report.
#include <windows.h>

#include <cstdio>

#include "kit/clock.h"
#include "kit/events.h"
#include "kit/files.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "mail/net.h"
#include "reporting/reporting.h"
#include "settings/settings.h"

namespace mail {

namespace {

void WriteNote(int handle, const std::string& text) {
  kit::DateTime now = kit::Now();
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "Datum: %02d.%02d.%02d  Vrijeme: %02d:%02d:%02d", now.day,
                now.month, now.year % 100, now.hour, now.minute, now.second);
  reporting::HTML_LINETEXT(handle, std::string("<p class=\"blue\">") + stamp + "</p>");
  reporting::HTML_LINETEXT(handle, "KDX Backup verzija: " + settings::State().cVersion);
  reporting::HTML_LINETEXT(handle, text);
}

}  // namespace

std::string DayReportPath(const DayReport& report) {
  if (!report.file.empty()) return report.file;
  if (kit::Trim(report.target).empty()) return {};
  // The run's own rule: a name it refuses has its report under the short name, in the target.
  return settings::BackupNamesOf(report.target, report.name).base + ".html";
}

void NoteInDayReport(const DayReport& report, const std::string& text) {
  if (reporting::HTML_ISOPEN(reporting::HTMARCH)) {
    // The run's own report: it stays open, the run goes on writing and ends it.
    WriteNote(reporting::HTMARCH, text);
  } else if (std::string file = DayReportPath(report); !file.empty()) {
    // (No target, no report: nothing is written into a drive's root for it.)
    int handle;
    if (kit::Taken(file)) {
      handle = reporting::HTML_APPEND(file);
    } else {
      handle = reporting::HTML_INI(file, "KDX Backup log file <br>");
      reporting::HTML_LINE(handle);
    }
    WriteNote(handle, text);
    reporting::HTML_END(handle);
  }
}

bool ISINTERNET(const DayReport& report) {
  Endpoint probe = ProbeHost();
  {
    Socket s;
    if (s.Connect(probe.host, probe.port)) {
      s.Close();
      kit::DoEvents();
      return true;
    }
  }
  NoteInDayReport(report, "Podešeno je slanje mailova ali trenutno nema internet veze.");
  kit::DoEvents();
  return false;
}

}  // namespace mail
