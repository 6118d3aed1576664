// Batch files: the code page they are written in, the characters a quoted line cannot
// carry, the writer, and the one way the program starts a batch (the run's packing and
// listing jobs, the service's install and remove batches, the update's updbck.bat).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "owned.h"

namespace kit {

// The page a batch is written in follows from what it holds. cmd reads a batch in the
// console's code page, the OEM page (GetOEMCP: 852 on a Croatian Windows, 437 on an
// English one, the page of its locale under Wine), and copies the bytes of an echo line
// into a redirected file unchanged.
// - Paths: lines that name this machine's files (the program folder of the service and
//   update batches) must reach cmd as the same letters, so they are written in the OEM
//   page, and a letter that page lacks is refused.
// - FixedText: the program's own text only, every value of this machine handed over in the
//   environment (the run's batches). Their echo texts are read back from the work files,
//   so they are written in page 852, which holds every Croatian letter whatever the OEM
//   page, and read back in 852.
enum class BatchHolds { Paths, FixedText };

// Windows-1250 text as the batch's bytes; false when a character has no form there (no
// best fit: a missing letter must not quietly become another one).
bool ToBatchPage(std::string_view text, BatchHolds holds, std::string& out);
// Bytes a batch of that kind wrote, back in Windows-1250.
std::string FromBatchPage(std::string_view bytes, BatchHolds holds);

// The first character of `text` that a double-quoted item of a batch line cannot carry, as
// Windows-1250 text; "" when there is none. Inside quotes & | < > ^ are plain characters,
// and so is ! while delayed expansion is off (StartBatch turns it off); what is left is %
// (expanded in any line), " (it ends the quoted item), control characters (a line break
// ends the command) and letters that the OEM page lacks.
std::string BatchUnsafeChar(std::string_view text);

// A message for an echo line of a Paths batch: each Croatian letter that the OEM page
// lacks becomes its plain letter (č becomes c on an English Windows; a Croatian one keeps
// it), any other such character a "?".
std::string ConsoleMessage(std::string_view text);

// A batch line that deletes the file `name` (a path or a name in the batch's folder, no
// quotes) and can never wait for a key nor empty a folder: del asks nothing with /q, /f
// takes a read-only file too, input comes from NUL and errors go nowhere; with a folder at
// the name ("NAME\*" exists for a folder only, even an empty one) del would empty it, so the
// line leaves it as it is.
std::string QuietDelete(const std::string& name);

// Writes the lines, each ending in CR LF, then one 0x1A byte, replacing the file. False
// when a line cannot be converted or the file cannot be written.
bool WriteBatch(const std::string& path, const std::vector<std::string>& lines,
                BatchHolds holds = BatchHolds::Paths);

enum class BatchWindow { Hidden, Minimised, Normal };

// Names whose %NAME% the command interpreter answers itself, unless the environment holds
// a variable of that name, which then stands in for it (ERRORLEVEL=0 would hide every
// exit code). StartBatch leaves them out of a batch's environment; a batch that reads one
// removes it first, whoever started it.
inline constexpr const char* kShellDynamicNames[] = {
    "ERRORLEVEL", "CD", "DATE", "TIME", "RANDOM", "CMDCMDLINE", "CMDEXTVERSION", "HIGHESTNUMANODENUMBER"};

struct BatchVariable {
  std::string name, value;
};

struct BatchStart {
  std::string folder;  // the working folder; "" keeps this process's
  // Set in the batch's environment. Every variable of this process whose name begins with
  // `ownPrefix` is left out, so the batch sees only the values given here, and so is every
  // variable named like one of the interpreter's dynamic values.
  std::vector<BatchVariable> environment;
  std::string ownPrefix;
  // A console of its own, minimised or shown (the user sees the batch's lines), or none.
  // A console reads the batch in the OEM page as cmd without one does, under Wine too.
  BatchWindow window = BatchWindow::Minimised;
  // A program that runs the batch itself (hstart.exe /NOCONSOLE): it is given
  // `launcherArguments` and the batch's path, and the batch's own process is not known.
  std::string launcher, launcherArguments;
};

// A started batch.
class BatchProcess {
 public:
  bool started() const { return started_; }
  unsigned long error() const { return error_; }  // the system's error when not started
  // The batch's command interpreter; empty when not started or run through a launcher.
  const Process& process() const { return process_; }
  // True when its process is known and has ended.
  bool Ended() const;
  // Waits (letting window events run) until the batch has ended or `limitMs` of elapsed
  // time have passed; true when it ended or its end cannot be known.
  bool Wait(int64_t limitMs) const;

 private:
  friend BatchProcess StartBatch(const std::string&, const BatchStart&);
  bool started_ = false;
  unsigned long error_ = 0;
  Process process_;
};

// Starts the batch with the system's cmd.exe (AutoRun commands off, delayed expansion
// off) or through the launcher; does not wait.
BatchProcess StartBatch(const std::string& path, const BatchStart& how);

}  // namespace kit
