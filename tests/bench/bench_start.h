// The end-to-end stage: backup.exe START on a tree, against the archiver stand-in and the
// lister alone on the list file that run wrote.
#pragma once
#include <string>

namespace bench {

// BASE\start holds backup.exe, winrar.exe, rar.exe and kdxbackup.chm; the stage writes its
// Backup.ini (source `tree`, target BASE\target) and prints
//   stage start-run files N seconds S ratio R
// (S the START run's minimum, R = S / the minimum of the packing plus the listing alone).
// False, with a comment line, when it cannot run.
bool StartRunStage(const std::string& base, const std::string& tree, size_t files, int reps);

}  // namespace bench
