/*
 * Thin forwarders that send the run's report lines, backup.log lines and timed boxes to the
 * reporting library, and write whole work files with an end byte.
 */
#include "run/lines.h"

#include <windows.h>

#include "kit/files.h"
#include "kit/text.h"
#include "reporting/reporting.h"

namespace run {

void ReportLine(const std::string& text) {
  // Goes to whatever report HTMARCH names at call time, which ReportScope sets for the run.
  reporting::HTML_LINETEXT(reporting::HTMARCH, text);
}

void LogLine(const std::string& programFolder, const std::string& text) {
  // A backslash is joined on, so the folder is passed without a trailing one.
  reporting::LOGFILE(programFolder + "\\backup.log", text);
}

int TimedBox(double seconds, const std::string& text, const std::string& title,
             const std::string& kind) {
  return reporting::MSGT(seconds, text, title, kind);
}

bool WriteWhole(const std::string& path, const std::string& text) {
  return kit::WriteWholeFile(path, text + '\x1A');
}

}  // namespace run
