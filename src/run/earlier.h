// The day's earlier archive of the same name and its report, which a run must not lose
// before it has made a better one. Internal to src/run.
//
// The launcher sets the day's report aside (ReportAside) while the archive it describes
// exists. The target step renames that archive in its folder to a name that says what it
// is (KeptName); nothing is ever packed into it. Once the run's result is known:
// - a good backup (result 1): the earlier archive and its report are deleted;
// - a new archive that is not whole (or a run that ends early): the new one is deleted and
//   the earlier one gets its name back; the day's report holds the earlier report, then
//   this run's lines, and the day's zip of the earlier run is kept (a new archive that
//   cannot be deleted leaves the earlier one under its kept name, as below);
// - a whole new archive of an incomplete backup: both stay, the earlier one under its kept
//   name with its report and the day's earlier zip beside it under the same base name, for
//   the rotation to delete by age like any older backup.
#pragma once
#include <string>

#include "run/context.h"

namespace run {

// Where the launcher keeps the day's earlier report while the run lasts.
std::string ReportAside(const std::string& report);
// "X.rar" written at `written` kept as "X.ranije-DDMMGG-hhmmss.rar".
std::string KeptName(const std::string& archive, const kit::DateTime& written);

// Where a run is to write its report (the launcher; the target step when the report moves
// to a marked disk or backup.tmp): the day's report there set aside while the archive it
// describes exists. A report left aside by a run that was ended is first kept beside the
// kept archive it describes. Stuck: something could not be moved, and the day's report
// there must not be replaced.
enum class ReportAsideEnd { None, Aside, Stuck };
ReportAsideEnd SetReportAside(const std::string& report, const std::string& archive);

// The target step, after the packing has been found possible: the earlier archive of the
// same name renamed to its kept name. When it exists and cannot be moved, the packing is
// blocked with its cause said.
void SetEarlierAside(const RunInputs& in, RunValues& v);
// The report set aside by SetReportAside gets its name back.
void PutReportBack(const std::string& report);
// The run's report moved elsewhere (a fallback, a marked disk): the earlier report gets its
// place back.
void RestoreReportAside(RunValues& v);

// After the listing check decided the result, before the rotation.
void SettleEarlier(const RunInputs& in, RunValues& v);
// The run ends early: the earlier archive gets its name back.
void PutEarlierBack(const RunInputs& in, RunValues& v);
// After the report is closed: an earlier report still aside is put before this run's lines.
void JoinEarlierReport(const RunInputs& in, RunValues& v);

// What copy runs added to a report: each copy run's lines, wherever in the report they stand
// ("" when there are none).
std::string CopyLines(const std::string& report);
// What a run that replaces or deletes `report` keeps in the day's report: every line after its
// head when the run that wrote it was ended before the report's end (no run's lines are lost),
// else its copy runs' lines.
std::string LinesToCarry(const std::string& report);

// True when the day's zip describes the earlier archive, which holds the archive's name
// again: this run must not replace it.
bool KeepDayZip(const RunValues& v);

}  // namespace run
