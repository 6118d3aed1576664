// The run's own file names: the target folder and the name pattern made into the path of
// the archive, the report and the image, and why a typed name cannot be used. The rule is
// settings' (the test mail uses it too); this is the run's use of it. Internal to src/run.
#pragma once
#include <string>

#include "settings/backup_name.h"

namespace run {

using RunNames = settings::BackupNames;

inline RunNames NamesOf(const std::string& targetText, const std::string& nameText) {
  return settings::BackupNamesOf(targetText, nameText);
}

// A path as a message names it: whole, or its beginning and end when it is too long to read.
inline std::string Shown(const std::string& path) { return settings::ShownPath(path); }

using settings::ArchiveNotHandedOver;
using settings::kPathTooLong;

}  // namespace run
