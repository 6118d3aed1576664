// The fixed hosts of the program and the one way tests redirect them.
#include <windows.h>

#include <optional>

#include "kit/text.h"
#include "mail/mail.h"

namespace mail {

namespace {

// "host" or "host:port"; a port that is not a number in range keeps the default.
Endpoint Parse(const std::string& text, const Endpoint& fallback) {
  Endpoint e = fallback;
  size_t colon = text.rfind(':');
  e.host = text.substr(0, colon);
  if (colon != std::string::npos) {
    long long port = kit::ToNumber(text.substr(colon + 1));
    if (port > 0 && port <= 65535) e.port = static_cast<int>(port);
  }
  return e;
}

// Read once: only a test run sets these deliberately technical names.
Endpoint FromEnvironment(const wchar_t* variable, const Endpoint& fallback) {
  wchar_t buf[512];
  DWORD n = GetEnvironmentVariableW(variable, buf, 512);
  if (n == 0 || n >= 512) return fallback;
  Endpoint e = Parse(kit::Narrow(std::wstring(buf, n)), fallback);
  return e.host.empty() ? fallback : e;
}

Endpoint& Probe() {
  static Endpoint e = FromEnvironment(L"BACKUP_TEST_PROBE_HOST", {kProbeHost, 80});
  return e;
}

Endpoint& Update() {
  static Endpoint e = FromEnvironment(L"BACKUP_TEST_UPDATE_HOST", {kUpdateHost, 80});
  return e;
}

}  // namespace

Endpoint ProbeHost() { return Probe(); }
Endpoint UpdateHost() { return Update(); }
void SetProbeHost(const Endpoint& endpoint) { Probe() = endpoint; }
void SetUpdateHost(const Endpoint& endpoint) { Update() = endpoint; }

}  // namespace mail
