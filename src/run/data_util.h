// Small helpers of the scan, check and rotation stages: stamped texts, the run's log
// lines, long-path-safe file names for the W API and a throttle for screen updates.
#pragma once
#include <cstdint>
#include <string>

#include "kit/files.h"
#include "run/context.h"

namespace run::data {

// A stamped report line: the stamp, a blank and the text.
void StampedLine(const std::string& text);
// The same with the text in red: what went wrong in a run.
void RedLine(const std::string& text);
// A line of backup.log in the program folder, written whatever the detailed-log switch says.
void LogLine(const RunInputs& in, const std::string& text);
// A line of backup.log written only while the run's detailed-log switch is on.
void DetailLog(const RunInputs& in, const RunValues& v, const std::string& text);

// kit::LongPath: the stages' files may lie deep below a source folder or the target.
std::wstring WidePath(const std::string& path);
bool FileExists(const std::string& path);
// An entry of any kind at the name; a folder there is not the run's to replace, move or delete.
using kit::FolderAt;
using kit::Taken;
// Size of a file, or -1 when it cannot be read or a folder has the name.
long long FileSizeOf(const std::string& path);

// Whole days from b to a (a - b), calendar dates only.
long long DaysBetween(const kit::DateTime& a, const kit::DateTime& b);

// Screen updates inside long loops: true at the first call and then once every `ms` of
// real time. A person cannot read faster, and every update is a server round trip under
// Wine.
class Throttle {
 public:
  explicit Throttle(unsigned ms = 15) : ms_(ms) {}
  bool Due();

 private:
  unsigned ms_;
  uint64_t last_ = 0;
  bool started_ = false;
};

}  // namespace run::data

namespace run::data {
// Whole per cent of free space of a drive (100 when the total is 0).
int FreePercent(double freeKb, double totalKb);
}  // namespace run::data
