// The fixed hosts of the program, the administrators' update host, and the seams that
// point them at a test's peers.
#include <windows.h>

#include "kit/text.h"
#include "mail/mail.h"

namespace mail {

namespace {

// An administrator points every installation at the organisation's own update server
// with one machine-wide value (Group Policy, a login script or "reg add"): only
// administrators can change it, and it outlives reinstalling the program folder.
Endpoint FromRegistry(const Endpoint& fallback) {
  wchar_t buf[512];
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kit::Wide(kUpdateHostKey).c_str(),
                   kit::Wide(kUpdateHostValue).c_str(), RRF_RT_REG_SZ, nullptr, buf,
                   &size) != ERROR_SUCCESS)
    return fallback;
  return ParseEndpoint(kit::Trim(kit::Narrow(buf))).value_or(fallback);
}

Endpoint& Probe() {
  static Endpoint e{kProbeHost, 80};
  return e;
}

Endpoint& Update() {
  static Endpoint e = FromRegistry({kUpdateHost, 80});
  return e;
}

}  // namespace

std::optional<Endpoint> ParseEndpoint(const std::string& text) {
  size_t colon = text.rfind(':');
  Endpoint e{text.substr(0, colon), 80};
  if (colon != std::string::npos) {
    long long port = kit::ToNumber(text.substr(colon + 1));
    if (port > 0 && port <= 65535) e.port = static_cast<int>(port);
  }
  if (e.host.empty()) return std::nullopt;
  return e;
}

Endpoint ProbeHost() { return Probe(); }
Endpoint UpdateHost() { return Update(); }
void SetProbeHost(const Endpoint& endpoint) { Probe() = endpoint; }
void SetUpdateHost(const Endpoint& endpoint) { Update() = endpoint; }

}  // namespace mail
