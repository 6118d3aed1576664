// rar.exe, the listing half of the archiver stand-in:
//
//   rar.exe vb [-inul] <archive>
//
// prints the bare names of the archive's files to the standard output, one a line, CR LF,
// in code page 852 with '\' between folders (C_\DATA\a.txt for C:\DATA\a.txt packed with
// -ep3). Reads RAR 5 archives with plain headers, encrypted data included (-p is accepted
// and not needed). Errors go to the standard error stream unless -inul is given. Exit codes:
//   0 listed; 2 not a RAR 5 archive, encrypted headers, or a read error;
//   3 a damaged archive (the names before the damage are printed); 6 the archive cannot be
//   opened; 7 wrong command line.
//
// Test controls: standin.ini beside this program, section [rar], as winrar.exe reads [winrar]:
//   exit=N   list as usual, then end with exit code N;
//   hang=1   wait forever before doing anything;
//   skip=TEXT  leave out of the listing every name holding TEXT (any case).
#include <windows.h>

#include "command_line.h"
#include "error_log.h"
#include "exit_codes.h"
#include "lister.h"
#include "standin_controls.h"

using namespace archiver;

int main() {
  StandinControls controls = LoadStandinControls(L"rar");
  while (controls.hang) Sleep(INFINITE);

  ListRequest request;
  std::wstring error;
  bool ok = ParseListArgs(CommandLineArgs(), &request, &error);
  ErrorLog log;
  log.SetQuiet(request.quiet);
  for (const std::wstring& p : controls.problems) log.Write(p);

  int code = kExitUsage;
  if (ok) code = ListBare(request, controls, GetStdHandle(STD_OUTPUT_HANDLE), log);
  else log.Write(error);
  return controls.exitCode ? *controls.exitCode : code;
}
