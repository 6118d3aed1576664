// The zipped copy of the run report: one entry, stored without its path, deflated at
// level 6 (PKWARE APPNOTE format, zlib underneath).
#pragma once
#include <string>

namespace run {

// Writes `zipPath` holding `file` under its bare name; false (and no half-written zip left)
// when the file cannot be read or the zip cannot be written, with the system's error
// number in `error` when one is asked for.
bool ZipFile(const std::string& zipPath, const std::string& file, unsigned long* error = nullptr);

}  // namespace run
