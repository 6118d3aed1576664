// The run's report and log lines: stamped report lines, plain report lines, lines of
// backup.log (always, or only with the detailed log on) and timed boxes. Internal to src/run.
#pragma once
#include <string>

#include "run/context.h"

namespace run {

// "dd.mm.yy hh:mm:ss" of the program's clock.
std::string Stamp();
// A report text line into the run's open report (nothing when none is open).
void ReportLine(const std::string& text);
// The same, made of the stamp, a blank and the text.
void StampedLine(const std::string& text);
// One field into backup.log of the program folder.
void LogLine(const std::string& programFolder, const std::string& text);
// The same, only while the run's detailed log is on.
void DetailLine(const RunInputs& in, const RunValues& v, const std::string& text);
// A box that closes itself after `seconds`: nobody may have to click during a run.
int TimedBox(double seconds, const std::string& text, const std::string& title = "",
             const std::string& kind = "MSGBOX");

// Whole-file writes of the run's work and batch files: the text, then one 0x1A byte.
bool WriteWhole(const std::string& path, const std::string& text);
// The whole content of a file ("" when it cannot be read).
std::string ReadWhole(const std::string& path);
bool Exists(const std::string& path);
bool Remove(const std::string& path);

}  // namespace run
