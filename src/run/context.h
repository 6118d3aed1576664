// What the stages of one run share: the inputs read once from Win1 and the record, the run
// values the stages set and read, and the progress surface that win2 implements and tests
// record. Internal to src/run.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "kit/progress.h"
#include "settings/record.h"

namespace run {

// The controls of Win1 and the settings a run reads, taken once when it starts.
struct RunInputs {
  std::string mode;           // "", "START", "AUTOSTART"
  std::string programFolder;  // without a trailing backslash
  std::string targetText;     // T_gdje, as typed
  std::string nameText;       // Textnaziv, as typed
  bool detailLog = true;      // checklog
  bool rotate = false;        // check1
  std::string rotateDays;     // Txtbrisi
  bool discWriting = false;   // check10
  std::string hour, minute;   // Text11, Text12
  std::vector<std::string> sources;  // first column of grid2's rows, in order
  std::string excludedExtensions;    // text10
  std::string excludedFolders;       // text20
  bool yearRule = false;             // check2
  int yearCount = 0;                 // position of combo1 (0 = none selected)
  std::string postRun;                // Textpokreni
  bool sendMail = false;              // check3
  bool mailOnlyOnError = false;       // check14
  std::string clientNumber;           // Txtm5
  std::string discDevice;             // the chosen item of combo2
  std::string burnDays, runDays;      // DaniSnimi, DaniPokreni, read from Backup.ini
  settings::BackupSettings settings; // the record after the launcher's save
  // Set by the launcher: where it opened the day's report, and where it set the day's
  // earlier report aside ("" when it did not; earlier.h).
  std::string reportFile, reportAside;
  // The day's report that describes the archive at its name but could not be set aside
  // (another program holds it); "" when there is none.
  std::string reportStuck;
  // Why the day's report is not under its own name (a folder there, a file that cannot be
  // written), said in red by the run; "" when it is.
  std::string reportProblem;
  // What the run says when Backup.ini could not be read ("" when it was): the controls then
  // hold no settings of the user's.
  std::string settingsProblem;
};

// The values the stages of one run set and read.
struct RunValues {
  bool lDetailLog = true;
  std::string cTargetDir, cArchiveFile, cReportFile, cReportZip, cIsoFile;
  // Why the typed name cannot be used (names.h); the file names above are then of the
  // target folder itself, and nothing is packed.
  std::string nameProblem;
  bool lRotateOld = false;
  std::string cRotateDays;
  kit::DateTime dNewestDbf{2000, 1, 1};
  int result = 1;  // 1 OK, 2 incomplete, 3 target not reachable
  bool lBurnDay = false, lRunDay = false;
  std::string cTrayText;
  bool lTargetFallback = false;
  long long nTotalBytes = 0;
  long long nIncludedCount = 0;
  bool deviceReady = false;
  std::string mailText;  // extraHtml of the report mail
  long long missingCount = 0;  // selected files the archive check did not find
  // What the archiver job handed over: the exact exit codes that the batches wrote (none
  // when a job wrote none), whether the packing job ran and whether the limit ended it.
  std::optional<int> packCode, listCode;
  bool packStarted = false, listStarted = false, packLimit = false;
  // Why this run made no whole archive of the selection, one plain text each; each is a
  // red report line and a backup.log line already. The end box names them.
  std::vector<std::string> causes;
  // The report's handle while it was open, and whether its write failure has been said.
  int reportHandle = 0;
  bool reportFailureSaid = false;
  // The day's earlier archive of the same name (earlier.h): None (there is none, or it is
  // settled: deleted, or kept beside under its kept name), Aside (under its kept name until
  // the verdict) or AtName (it holds the archive's name: the packing never touched it, or it
  // got its name back). Where it lies while aside; the earlier report while it is kept aside.
  enum class Earlier { None, Aside, AtName };
  Earlier earlier = Earlier::None;
  std::string earlierArchive, earlierReport;
  // The copy runs' lines of an earlier report this run deleted, for the day's report.
  std::string carriedLines;
  // The verdict found the new archive whole.
  bool archiveWhole = false;
  // Why the scan's list file does not hold the whole selection ("" when it does): nothing
  // may be packed from it.
  std::string listFileProblem;
  // The target step found the packing impossible (its cause is said): nothing is packed.
  bool packBlocked = false;
  // The run's own folders the scan left out of the backup, each said once in the report.
  std::vector<std::string> leftOut;
  // The Windows version record taken at the start of the run (mail's system lines); the
  // check takes the current one when these are empty.
  std::string osName, osServicePack, osBuild;
};

// win2's surface, which the disc and image stage of src/media shares.
using kit::Progress;

}  // namespace run
