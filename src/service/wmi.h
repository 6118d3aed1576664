// The process's one WMI connection and the services it reports.
#pragma once
#include <string>
#include <string_view>

#include "kit/com.h"

namespace service::detail {

using kit::com::ComPtr;

struct FoundService {
  ComPtr<IDispatch> object;  // none: no service of that display name, or WMI failed
  std::string state;         // as WMI names it: "Running", "Stopped", "Stop Pending", ...
};

// The first service, in the order of a fresh query of Win32_Service, whose display name
// equals `name` without regard to case.
FoundService FindService(std::string_view name);

// Runs a method of Win32_Service ("StartService", "StopService") on the service and gives
// its ReturnValue (0: accepted), or -1 when the call itself failed.
long RunServiceMethod(IDispatch* service, std::wstring_view method);

}  // namespace service::detail
