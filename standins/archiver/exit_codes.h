// The archiver's exit codes, which the packing batch turns into its report texts.
#pragma once

namespace archiver {

enum ExitCode : int {
  kExitOk = 0,
  kExitWarning = 1,     // non-fatal: a listed file could not be opened or read, others packed
  kExitFatal = 2,       // the archive to list is not a RAR 5 archive or is damaged
  kExitCrc = 3,         // a header's checksum does not match
  kExitWrite = 5,       // writing the archive failed (disk full); no archive is left
  kExitOpen = 6,        // the list file or the archive to list cannot be opened
  kExitUsage = 7,       // a wrong command line
  kExitCreate = 9,      // the archive cannot be created
  kExitNoFiles = 10,    // nothing was added, so no archive is left
};

}  // namespace archiver
