#include "app/test_switches.h"

#ifdef BACKUP_TEST_BUILD

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "kit/clock.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "reporting/reporting.h"
#include "run/run.h"
#include "settings/record.h"

namespace app {

namespace {

std::optional<std::wstring> Variable(const wchar_t* name) {
  wchar_t buf[512];
  DWORD n = GetEnvironmentVariableW(name, buf, 512);
  if (n == 0 || n >= 512) return std::nullopt;
  return std::wstring(buf, n);
}

// "YYYY-MM-DD hh:mm:ss", or "YYYY-MM-DD hh:mm:ss*factor": a running clock from that moment,
// `factor` times as fast as real time (a two-hour watchdog passes in seconds).
void Clock() {
  std::optional<std::wstring> text = Variable(L"BACKUP_TEST_CLOCK");
  if (!text) return;
  kit::DateTime at;
  double factor = 1.0;
  int got = swscanf(text->c_str(), L"%d-%d-%d %d:%d:%d*%lf", &at.year, &at.month, &at.day,
                    &at.hour, &at.minute, &at.second, &factor);
  if (got >= 6) kit::SetScaledClock(at, got == 7 ? factor : 1.0);
}

// "accept" or "refuse" answers in Windows' place, noted in backup.log. Unset, the answer
// is a refusal too: the real call would end every process of the Wine prefix.
void PowerOff() {
  const bool accept = Variable(L"BACKUP_TEST_POWEROFF") == std::wstring(L"accept");
  run::SetPowerOffHook([accept](unsigned flags, unsigned reason) {
    reporting::LOGFILE(settings::ProgramFolder() + "\\backup.log",
                       "EXITWINDOWSEX(" + std::to_string(flags) + ", " + std::to_string(reason) +
                           ") " + (accept ? "prihvaćen" : "odbijen") + " (test)");
    return accept;
  });
}

// "host" or "host:port" of a peer on this machine, over the fixed host and the registry's.
void Host(const wchar_t* name, void (*set)(const mail::Endpoint&)) {
  std::optional<std::wstring> text = Variable(name);
  if (!text) return;
  if (std::optional<mail::Endpoint> e = mail::ParseEndpoint(kit::Narrow(*text))) set(*e);
}

}  // namespace

void InstallTestSwitches() {
  Clock();
  PowerOff();
  Host(L"BACKUP_TEST_PROBE_HOST", mail::SetProbeHost);
  Host(L"BACKUP_TEST_UPDATE_HOST", mail::SetUpdateHost);
}

}  // namespace app

#else

void app::InstallTestSwitches() {}

#endif
