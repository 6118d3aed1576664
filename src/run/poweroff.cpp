// The power-off at the end of a run, behind a seam: tests (a hook; the test build binds
// one for the whole process) answer in Windows' place, because the real call ends every
// program of the machine.
#include <windows.h>

#include "kit/owned.h"
#include "kit/text.h"
#include "kit/window.h"
#include "run/stages.h"

namespace run {

namespace {

PowerOffHook& BoundHook() {
  static PowerOffHook hook;
  return hook;
}

bool IsNt() {
  wchar_t buf[32] = {};
  DWORD n = GetEnvironmentVariableW(L"OS", buf, 32);
  return n > 0 && n < 32 && std::wstring(buf) == L"Windows_NT";
}

}  // namespace

void SetPowerOffHook(PowerOffHook hook) { BoundHook() = std::move(hook); }

void ENABLEPERMISSIONS() {
  kit::Token token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Receive()))
    return;
  TOKEN_PRIVILEGES tp{};
  tp.PrivilegeCount = 1;
  tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &tp.Privileges[0].Luid)) return;
  AdjustTokenPrivileges(token.get(), FALSE, &tp, 0, nullptr, nullptr);
}

bool EXITWINDOWSEX(unsigned flags, unsigned reason) {
  if (BoundHook()) return BoundHook()(flags, reason);
  return ExitWindowsEx(flags, reason) != 0;
}

bool WINEXIT(int mode) {
  (void)mode;  // the run asks for the forced power-off only
  if (IsNt()) ENABLEPERMISSIONS();
  constexpr unsigned kShutdownPowerOffForce = EWX_SHUTDOWN | EWX_POWEROFF | EWX_FORCE;  // 13
  if (!EXITWINDOWSEX(kShutdownPowerOffForce, 0)) return false;
  kit::Release("Win1");
  return true;
}

}  // namespace run
