// The check of the archive listing against the selection and the run report: the notes on
// the post-run program and the disc, the free-space lines, the totals, the four tree
// blocks, the result, the mail text, the rotation of old backups and the report's end.
#pragma once
#include "run/context.h"

namespace run {

enum class CheckEnd {
  Done,            // the report is ended and closed; the run goes on with its completion
  ListingMissing,  // outlist.ooo was not there: the run ends early
};

CheckEnd CheckStage(const RunInputs& in, RunValues& v, Progress& progress);

// A report that could not be opened or written (a full target): said once in backup.log
// with its path and error number, kept for the end box and the mail text, and the result
// is 2 unless it is 3. Asked before the rotation and again after the report's end.
void ReportFailure(const RunInputs& in, RunValues& v, int handle);
// The same for any file of the report (its zip): always said.
void FileFailure(const RunInputs& in, RunValues& v, const std::string& file, unsigned long error);

// The free-space lines of the drive of v.cTargetDir (nothing for a path without a drive).
void FreeSpaceLines(const RunValues& v);

// Rotation: deletes the archives of the target folder older than v.cRotateDays days, with
// their .zip, .html and .iso files of the same name; writes its lines and its part of
// the mail text.
void RotateOldBackups(const RunInputs& in, RunValues& v);

// The Windows version record of the mail's system lines (v.osName, v.osServicePack,
// v.osBuild), taken at the start of the run; CheckStage takes it itself when it is empty.
void TakeWindowsVersion(RunValues& v);

}  // namespace run
