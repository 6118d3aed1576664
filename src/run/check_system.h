// The closing lines of the report mail: computer, operating system, kit and runtime.
#pragma once
#include <string>

#include "run/context.h"

namespace run::data {

// The Windows version record: name ("Windows 10"), service-pack text, build number.
struct WindowsVersion {
  std::string name, servicePack, build;
};
WindowsVersion CurrentWindowsVersion();

// The system lines appended to the mail text; the version record is v's when the run took
// one at its start, else the current one.
std::string SystemLines(const RunValues& v);

}  // namespace run::data
