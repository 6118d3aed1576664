// backup.exe and its test build: the Windows entry point hands the command-line words to
// MAIN.
#include <windows.h>
#include <shellapi.h>

#include "app/app.h"
#include "app/test_switches.h"
#include "kit/com.h"
#include "kit/owned.h"
#include "kit/text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // OLE once, on the window thread, before any window or COM object: the shell dialogs,
  // WMI and the hosted burning control all live in this apartment.
  kit::com::EnsureOle();
  // Nothing in the shipped program; the test build's switches (test_switches.h).
  app::InstallTestSwitches();
  int count = 0;
  kit::LocalMemory<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> args;
  for (int i = 1; argv && i < count; ++i) args.push_back(kit::Narrow(argv.get()[i]));
  return app::MAIN(args);
}
