// winrar.exe, the packing half of the archiver stand-in:
//
//   winrar.exe a [-p<password>] -dh -inul -ibck -ep3 -ilog<errfile> <archive> @<listfile>
//
// Switches may stand anywhere and in any case. It reads the list file (Windows-1250, one path
// a line, quoted or not), opens each file for reading (with -dh also files others hold open
// for writing or deleting) and writes a new RAR 5 archive of stored files: CRC-32, Windows
// attributes, modification time, names as the drive letter, '_' and the path from the root
// with -ep3 (C:\DATA\a.txt is C_/DATA/a.txt; \\srv\share\x is __srv/share/x), the path
// without the drive otherwise. With -p the file data is AES-256 encrypted; headers are not.
// An archive that exists is replaced. Errors go to the -ilog file (Windows-1250, appended)
// and, without -inul, to the standard error stream. Exit codes:
//   0 all packed; 1 a listed file could not be opened or read (the others are packed);
//   2 the system cannot derive the encryption key; 5 write error (no archive is left);
//   6 a list file cannot be opened (no archive); 7 wrong command line (also -p without a
//   password, or one over 127 characters); 9 the archive cannot be created; 10 nothing to
//   add (no archive is left).
//
// Test controls: standin.ini beside this program, section [winrar] (rar.exe reads [rar]):
//   exit=N   do all the work as usual, then end with exit code N instead (N may be any
//            32-bit number; -1 ends as a process that was killed does). The archive is
//            still written in full, so a test picks the failure text and the listing
//            independently (combine with skip= for files missing from the archive).
//   hang=1   wait forever before packing, for the caller's watchdog to end, holding each
//            list file open as a packer reading it does (nobody may write or delete it).
//   skip=TEXT  leave out every listed file whose path holds TEXT (any case), without an
//            error or a log line.
//   cut=N    cut the finished archive N bytes short, as a packer killed while it writes
//            its last file leaves it (the end-of-archive block is 8 bytes): the exit code
//            stays that of the work.
// Lines it does not understand are reported to the -ilog file and otherwise ignored. No
// standin.ini, no controls. Tests copy the stand-ins into a folder of their own with their
// own standin.ini, so parallel tests never share one.
#include <windows.h>

#include "command_line.h"
#include "error_log.h"
#include "exit_codes.h"
#include "packer.h"
#include "standin_controls.h"

using namespace archiver;

int main() {
  StandinControls controls = LoadStandinControls(L"winrar");
  PackRequest request;
  std::wstring error;
  bool ok = ParsePackArgs(CommandLineArgs(), &request, &error);
  if (controls.hang) {
    for (const std::wstring& list : request.listFiles)
      CreateFileW(list.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    Sleep(INFINITE);
  }
  ErrorLog log;
  if (request.logFile) log.SetFile(*request.logFile);
  log.SetQuiet(request.quiet);
  for (const std::wstring& p : controls.problems) log.Write(p);

  int code = ok ? Pack(request, controls, log) : kExitUsage;
  if (!ok) log.Write(error);
  if (request.password)
    SecureZeroMemory(request.password->data(), request.password->size() * sizeof(wchar_t));
  return controls.exitCode ? *controls.exitCode : code;
}
