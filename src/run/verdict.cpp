// Whether the run made a whole archive: a run is good only when the packing job ended with
// exit code 0 or 1 (1 leaves the decision to the listing check), the lister ended with 0,
// the archive exists and is not empty, every source folder could be listed and the report
// could be written.
#include <string>

#include "reporting/reporting.h"
#include "run/check.h"
#include "run/data_util.h"
#include "run/lines.h"
#include "run/stages.h"

namespace run {

void Cause(const RunInputs& in, RunValues& v, const std::string& text) {
  data::RedLine(text);
  LogLine(in.programFolder, text);
  v.causes.push_back(text);
}

void ArchiveVerdict(const RunInputs& in, RunValues& v) {
  // A packing that was refused, never written or never started has its one cause said
  // already: there is no archive of this run to speak of (a folder at its name is none).
  if (!v.packStarted) {
    v.archiveWhole = false;
    if (!v.causes.empty() && v.result != 3) v.result = 2;
    return;
  }
  const size_t before = v.causes.size();
  {
    if (v.packLimit)
      Cause(in, v, "Pakiranje nije završeno: arhiver je prekinut nakon dva sata.");
    else if (!v.packCode)
      Cause(in, v, "Arhiver nije javio izlazni kod.");
    else if (*v.packCode < 0)
      Cause(in, v, "Arhiver je prekinut (kod " + std::to_string(*v.packCode) + ").");
    else if (*v.packCode >= 2)
      Cause(in, v, "Arhiver je završio s greškom (kod " + std::to_string(*v.packCode) + ").");
  }
  const long long size = data::FileSizeOf(v.cArchiveFile);
  if (size < 0) {
    Cause(in, v, "Arhiva nije napravljena.");
  } else if (size == 0) {
    Cause(in, v, "Arhiva je prazna.");
  } else if (v.listStarted) {
    // The lister prints the names it could read before it stops at a damage; only its
    // exit code tells that the archive behind them is whole.
    if (!v.listCode)
      Cause(in, v, "Arhiva nije provjerena: lister nije javio izlazni kod.");
    else if (*v.listCode != 0)
      Cause(in, v, "Arhiva je oštećena: lister je završio s kodom " + std::to_string(*v.listCode) + ".");
  }
  v.archiveWhole = v.listStarted && v.causes.size() == before;
  if (!v.causes.empty() && v.result != 3) v.result = 2;
}

void ReportFailure(const RunInputs& in, RunValues& v, int handle) {
  const unsigned long error = reporting::HTML_FAILED(handle);
  if (v.reportFailureSaid || (handle > 0 && error == 0)) return;
  v.reportFailureSaid = true;
  FileFailure(in, v, v.cReportFile, error);
}

void FileFailure(const RunInputs& in, RunValues& v, const std::string& file, unsigned long error) {
  const std::string text = "Izvještaj " + file + " se ne može zapisati (greška " + std::to_string(error) + ").";
  LogLine(in.programFolder, text);
  v.causes.push_back(text);
  v.mailText += "<br>" + text;
  if (v.result != 3) v.result = 2;
}

}  // namespace run
