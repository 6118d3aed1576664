// The source scan: the walk of the source folders with the exclusion rules, the list file
// for the archiver, the byte total and the freshness check of the newest DBF file.
#pragma once
#include <string>
#include <vector>

#include "run/context.h"

namespace run {

// Appends the files of `folder` and its subfolders (to 13 levels below it) to `list`.
std::vector<settings::FileEntry>& DIRECTORYRECURSE(const std::string& folder,
                                                   const std::string& mask,
                                                   std::vector<settings::FileEntry>& list);
// True when the folder part of `path` contains one of the comma-separated tokens.
bool IZBACIDIRNAME(const std::string& path, const std::string& tokens);
// Scans one source folder into `list`, applies the exclusion rules of `in`, stores the list
// in settings::State().aFileList and returns it.
std::vector<settings::FileEntry>& PREGLEDAJ(const std::string& folder,
                                            std::vector<settings::FileEntry>& list,
                                            const RunInputs& in, Progress& progress);
// PREGLEDAJ of one source row; each folder below it that cannot be listed is a cause of `v`:
// "Direktorij X se ne može pročitati (greška N)." as for a source folder.
void ScanSourceRow(const std::string& folder, std::vector<settings::FileEntry>& list,
                   const RunInputs& in, RunValues& v, Progress& progress);

// The scan stage of an archive-mode run: every source row, then listfile.ooo in the
// program folder, nTotalBytes, nIncludedCount, dNewestDbf, and the freshness line and mail.
void ScanStage(const RunInputs& in, RunValues& v, Progress& progress);

}  // namespace run
