// Control of the program's Windows service, found by its display name through WMI.
// Names are Windows-1250 text, matched without regard to case (Croatian letters included).
// Each call runs a fresh query of the computer's services over the process's one WMI
// connection, made on the first call. When WMI fails, the error is shown in a "Program
// Error" box (a connection that cannot be made only once per process) and the call reports
// no service.
#pragma once
#include <string_view>

namespace service {

// A service with that display name exists.
bool ISSERVICE(std::string_view name);
// The service with that display name is in the state Running.
bool ISRUNNING(std::string_view name);
// True when the service does not run (nothing is asked of it) or has accepted the stop
// request; false when there is no such service or the stop is refused. Does not wait.
bool STOPSERVICE(std::string_view name);
// True when the service runs (nothing is asked of it) or has accepted the start request;
// false when there is no such service or the start is refused. Does not wait.
bool STARTSERVICE(std::string_view name);

}  // namespace service
