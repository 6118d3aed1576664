// The stages of one run that the launcher strings together, and the routines they share.
// Internal to src/run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/batch.h"
#include "mail/mail.h"
#include "run/context.h"
#include "run/run.h"

namespace run {

// The program's routines bound by app (GETPARAM, ZAUSTAVI, POKRENI); unbound ones do nothing.
const AppHooks& Hooks();

// Win1's controls and the record, read once when a run starts.
RunInputs ReadInputs(const std::string& mode);

// The values a run derives before anything else.
RunValues DeriveValues(const RunInputs& in);

// The archive-mode run and the copy run, each inside win2's on-init.
void RADI(const RunInputs& in, Progress& progress);
void RADIKOP(const RunInputs& in, Progress& progress);

// Target resolution: archiver presence, marked disk, folder chain, write test and
// fallback, the archive of the same name. False when the archiver is missing.
bool TargetStage(const RunInputs& in, RunValues& v, Progress& progress);

// Before a run writes any work file: an archiver of the program folder left running (its
// program was ended while it packed) and the consoles of its batches are ended and waited
// for, within a limit.
void EndLeftoverJobs(const RunInputs& in, Progress& progress);

// Everything that can refuse the packing, asked by the target step before the day's earlier
// archive is set aside: the run's values, the work files a job writes (removed; one the run
// reads back that stays refuses), both batches written. False, with its one cause said and
// the packing blocked, when the packing is refused.
bool PrepareJobs(const RunInputs& in, RunValues& v);
// The archiver job after PrepareJobs: the packing and listing waits under one limit, the
// closing lines.
void ArchiverStage(const RunInputs& in, RunValues& v, Progress& progress);
// Why the packing cannot be given this run's values ("" when it can).
std::string PackingRefusal(const RunInputs& in, const RunValues& v);

// After the archiver job: whether it made a whole archive (exit codes of both jobs, the
// limit, the archive file itself). Each cause gets a red report line and a backup.log
// line, and the result becomes 2 unless it is 3.
void ArchiveVerdict(const RunInputs& in, RunValues& v);
// A cause of an incomplete backup: a red stamped report line, a backup.log line, and the
// text kept for the end box.
void Cause(const RunInputs& in, RunValues& v, const std::string& text);

// The day's report `file` opened as the launcher opens it: replaced, or appended to when it
// cannot be deleted; the handle (not positive when neither works).
int OpenDayReport(const std::string& file);
inline constexpr const char* kReportTitle = "KDX Backup log file <br>";

// The folder a run falls back to (backup.tmp in the program folder), and the base name
// (no extension) of its archive and report there.
std::string FallbackFolder(const RunInputs& in);
std::string FallbackBase(const RunInputs& in);
// True when a file can be made in `folder`.
bool CanWriteFolder(const std::string& folder);
// The day's report as the mail's probe notes a failure in it: where the run keeps it.
mail::DayReport DayOf(const RunInputs& in, const RunValues& v);

// The report's note on CD/DVD or image writing (with the device's readiness) and the disc
// and image stage between the two halves of the completion (src/media does the writing).
void DiscNote(const RunInputs& in, RunValues& v);
void DiscStage(const RunInputs& in, RunValues& v, Progress& progress);

// The completion: zip, mail, post-run program; then, after the disc stage, notice, end
// messages, release, tray text, power-off, wait-out, trim, re-arm.
void CompletionFirstHalf(const RunInputs& in, RunValues& v, Progress& progress);
void CompletionSecondHalf(const RunInputs& in, RunValues& v, Progress& progress);

// An early end (archiver or listing missing): win2 goes, the report is closed by the
// launcher, a START program ends, any other run waits out its minute and re-arms.
void EarlyEnd(const RunInputs& in, RunValues& v, const std::string& why);

// The shared tail of the skipped day and the normal end: "Pričekajte..." until the clock
// leaves the scheduled minute, the memory trim, "Start" and the scheduler re-armed.
void WaitOutAndRearm(const RunInputs& in);
void TrimMemory();

// Releases win2 (a close request taken up when events next run).
void ReleaseWin2();

// ---- processes ----
// One process of a process list: its id and its program path.
struct ProcessEntry {
  unsigned long id = 0;
  std::string path;
  // When it started, read through the handle the path was read through: an id is given to
  // a new process once its process has ended, the pair names one process.
  unsigned long long created = 0;
};
// The process `id` opened with `access`, only while it is still the one that started at
// `created` (none when it has ended, or the id now names another one).
kit::Process OpenSameProcess(unsigned long id, unsigned long long created, unsigned long access);
std::vector<ProcessEntry> GETPROCESSESNT();
// True when winrar.exe or rar.exe of the program folder runs.
bool IMALIRAR(const std::string& programFolder);
// Ends the listed process while its id still names it (a box when it does not).
void KILLPROCESS(const ProcessEntry& entry);
// Ends every process whose program is programFolder\name (case ignored).
void KillArchiver(const std::string& programFolder, const std::string& name);
// The path of a process list normalised as the running-archiver test compares it.
std::string NormalisedProcessPath(const std::string& path);

// A process an ended run left running in the program folder: its winrar.exe or rar.exe, or
// the console (cmd.exe) of its cStart.bat or cStart1.bat, named in `batch`.
struct LeftoverJob {
  unsigned long id = 0;
  std::string path;   // the program, as the process list names it
  std::string batch;  // the batch a console runs; "" for an archiver
  unsigned long long created = 0;  // as ProcessEntry: it is ended only while it is the same
};
// The consoles first: an archiver ended before its console would let the batch run on.
std::vector<LeftoverJob> LeftoverJobs(const std::string& programFolder);
// The consoles among the processes of `list`.
std::vector<LeftoverJob> LeftoverConsoles(const std::string& programFolder, const std::vector<ProcessEntry>& list);
// "<path> (PID n)", with the console's batch: what backup.log says of one.
std::string Named(const LeftoverJob& job);
// Ends each and waits for its end up to `limitMs` of elapsed time; each one that ended gets
// a line in backup.log of the program folder. False on a quit request.
bool EndLeftover(const std::string& programFolder, const std::vector<LeftoverJob>& jobs, int64_t limitMs);
// The command line of a running process ("" when it cannot be read, or the entry's id now
// names another process).
std::string ProcessCommandLine(const ProcessEntry& process);
// True when `commandLine` is a command interpreter's (/c or /k) that runs `batch`, the whole
// path compared with case ignored: another name or another folder's batch is not it.
bool RunsBatch(const std::string& commandLine, const std::string& batch);

// ---- the archiver's exit codes ----
struct Rung {
  int code;          // this code and every code above it up to the next rung
  const char* label; // the batch label
  const char* text;  // what the batch writes into outerr.ooo
};
const std::vector<Rung>& Rungs();
// The text of the rung an exit code reaches ("" below 0).
std::string RungText(int exitCode);

// ---- the batch files ----
// The packing and listing batches; the paths and the password reach them only through the
// environment of the process that runs them (see jobs.cpp).
std::string PackingBatch(bool withPassword);
std::string ListingBatch();
// Why a path cannot reach a batch command faithfully ("" when it can).
std::string PathProblem(const std::string& path);
// The longest line of the packing and listing batches once cmd has put `values` in for
// their %NAME%, and the longest line cmd takes.
size_t LongestBatchLine(bool withPassword, const std::vector<kit::BatchVariable>& values);
inline constexpr size_t kBatchLineLimit = 8191;
// The program folder's work files of an archive-mode run, each once; the batches' deletes,
// the archiver job's clearing, the completion's deletes and the scan, which never packs one
// of them, are read from here.
enum class WrittenBy { Scan, Job, Packing, Listing };
struct WorkFile {
  const char* name;
  WrittenBy writer;
  // The run reads it after the jobs (all but the archiver's log): a copy of an earlier night
  // would speak for this one, so one that cannot be removed before the jobs start refuses
  // the packing. One the run never reads is only logged when it stays.
  bool readBack;
  bool packingDeletes, listingDeletes;  // the batch deletes it at its start
  bool writtenEmpty;                    // the archiver job writes it empty once removed
  bool goneAfterGood;                   // deleted after a good Start-button run
};
inline constexpr const char* kPackingBatch = "cStart.bat";
inline constexpr const char* kListingBatch = "cStart1.bat";
inline constexpr const char* kPackingEnd = "winrar.end";
inline constexpr const char* kListingEnd = "rar.end";
inline constexpr const char* kPackingErrors = "outerr.ooo";
inline constexpr const char* kPackingLog = "outlog.ooo";
inline constexpr const char* kListing = "outlist.ooo";
inline constexpr const char* kPackingCode = "outcode.ooo";
inline constexpr const char* kListingCode = "listcode.ooo";
inline constexpr const char* kListFile = "listfile.ooo";
inline constexpr WorkFile kWorkFiles[] = {
    //                                   read  packing listing empty  good
    {kPackingEnd, WrittenBy::Packing, true, true, false, false, true},
    {kListingEnd, WrittenBy::Listing, true, true, false, false, true},
    {kPackingErrors, WrittenBy::Packing, true, true, false, true, true},
    {kPackingLog, WrittenBy::Packing, false, true, false, true, false},
    {kListing, WrittenBy::Listing, true, true, true, true, true},
    {kPackingCode, WrittenBy::Packing, true, true, false, false, false},
    {kListingCode, WrittenBy::Listing, true, false, true, false, false},
    {kListFile, WrittenBy::Scan, true, false, false, false, true},
    {kPackingBatch, WrittenBy::Job, false, false, false, false, false},
    {kListingBatch, WrittenBy::Job, false, false, false, false, false},
};

// ---- power-off ----
// True when Windows took the request (the main window is then released).
bool WINEXIT(int mode);
void ENABLEPERMISSIONS();
bool EXITWINDOWSEX(unsigned flags, unsigned reason);

}  // namespace run
