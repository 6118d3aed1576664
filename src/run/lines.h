// Plain report lines, lines of backup.log, timed boxes and the whole-file writer of the
// work and batch files (settings::BRISIFILE deletes them). Internal to src/run.
#pragma once
#include <string>

#include "run/context.h"

namespace run {

// A report text line into the run's open report (nothing when none is open). Stamped
// lines and the detailed log are run::data's (data_util.h).
void ReportLine(const std::string& text);
// One field into backup.log of the program folder (before a run has its inputs, too).
void LogLine(const std::string& programFolder, const std::string& text);
// A box that closes itself after `seconds`: nobody may have to click during a run.
int TimedBox(double seconds, const std::string& text, const std::string& title = "",
             const std::string& kind = "MSGBOX");

// Whole-file writes of the run's work and batch files: the text, then one 0x1A byte.
bool WriteWhole(const std::string& path, const std::string& text);

}  // namespace run
