// Control of the program's Windows service, found by its display name through WMI.
// Names are Windows-1250 text, matched without regard to case (Croatian letters included).
// Each call runs a fresh query of the computer's services over the process's one WMI
// connection, made on the first call. When WMI fails, the error is shown in a "Program
// Error" box (a connection that cannot be made only once per process) and the call reports
// no service.
#pragma once
#include <string>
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

// ---- installation and the service dialog ----

// The service that the install registers and the dialog starts and stops.
constexpr const char* kServiceName = "KDX Backup";
// The download page of the latest version, opened by the dialog's download button.
constexpr const char* kDownloadPage = "https://update.backup.example.net/download/";

// The service dialog win9: install and remove (when both tools lie in the program folder,
// else a warning naming them), the services console, the program folder, the download
// page, stop and start. Returns when the dialog is closed.
void SERVISDANE();
// Install: after a Yes, backupsrvinst.bat runs instsrv.exe to register the service with
// srvany.exe as its program, then the service's Parameters\Application value is set to the
// quoted program path and the word hide. The outcome is checked with the service manager.
void NAPRAVISERVIS();
// Remove: after a Yes, backupsrvrem.bat runs instsrv.exe with REMOVE; the outcome is
// checked with the service manager.
void BRISISERVIS();

// The service's command line in Parameters\Application: "<folder>\backup.exe" hide.
std::string ApplicationValue(const std::string& programFolder);

}  // namespace service
