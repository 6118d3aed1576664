// srvany.exe stand-in: a Windows service that runs one ordinary program. It starts the
// command line of the value Application under its service key's Parameters (in the folder
// of the value AppDirectory when there is one), reports Running while that program runs,
// and ends the program when the service is stopped: first by closing its windows, after
// a while by terminating it. When the program ends by itself the service stops.
#include <windows.h>

#include <string>
#include <vector>

namespace {

// How long a program may take to end after its windows were asked to close.
constexpr DWORD kCloseWaitMs = 10000;

SERVICE_STATUS_HANDLE g_handle = nullptr;
SERVICE_STATUS g_status{};
HANDLE g_stop = nullptr;

void Report(DWORD state, DWORD exitCode = NO_ERROR, DWORD waitHint = 0) {
  g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  g_status.dwCurrentState = state;
  g_status.dwControlsAccepted =
      state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
  g_status.dwWin32ExitCode = exitCode;
  g_status.dwWaitHint = waitHint;
  g_status.dwCheckPoint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : g_status.dwCheckPoint + 1;
  SetServiceStatus(g_handle, &g_status);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      SetEvent(g_stop);
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

// A string value of the service's Parameters key; "" when missing.
std::wstring Parameter(const std::wstring& service, const wchar_t* value) {
  std::wstring key = L"SYSTEM\\CurrentControlSet\\Services\\" + service + L"\\Parameters";
  // REG_EXPAND_SZ is taken only with RRF_NOEXPAND; it is expanded here.
  const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  DWORD type = 0, size = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, flags, &type, nullptr, &size) != ERROR_SUCCESS)
    return {};
  std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, flags, &type, buf.data(), &size) != ERROR_SUCCESS)
    return {};
  if (type != REG_EXPAND_SZ) return buf.data();
  std::vector<wchar_t> expanded(32768);
  DWORD n = ExpandEnvironmentStringsW(buf.data(), expanded.data(), static_cast<DWORD>(expanded.size()));
  return n == 0 || n > expanded.size() ? std::wstring() : std::wstring(expanded.data());
}

// The name of the service whose process this is: Wine hands an own-process service an
// empty name, Windows its own.
std::wstring OwnServiceName(const wchar_t* given) {
  if (given && *given) return given;
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
  if (!manager) return {};
  std::wstring name;
  DWORD needed = 0, count = 0, resume = 0;
  EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE, nullptr, 0,
                        &needed, &count, &resume, nullptr);
  std::vector<BYTE> buf(needed + 1024);
  resume = 0;
  if (EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE, buf.data(),
                            static_cast<DWORD>(buf.size()), &needed, &count, &resume, nullptr)) {
    auto* services = reinterpret_cast<ENUM_SERVICE_STATUS_PROCESSW*>(buf.data());
    for (DWORD i = 0; i < count; ++i)
      if (services[i].ServiceStatusProcess.dwProcessId == GetCurrentProcessId())
        name = services[i].lpServiceName;
  }
  CloseServiceHandle(manager);
  return name;
}

BOOL CALLBACK CloseWindowOf(HWND window, LPARAM processId) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == static_cast<DWORD>(processId)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

void EndProgram(const PROCESS_INFORMATION& pi) {
  Report(SERVICE_STOP_PENDING, NO_ERROR, kCloseWaitMs + 2000);
  EnumWindows(CloseWindowOf, static_cast<LPARAM>(pi.dwProcessId));
  if (WaitForSingleObject(pi.hProcess, kCloseWaitMs) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
  }
}

void WINAPI ServiceMain(DWORD argc, wchar_t** argv) {
  std::wstring name = OwnServiceName(argc > 0 ? argv[0] : nullptr);
  g_handle = RegisterServiceCtrlHandlerExW(name.c_str(), Handler, nullptr);
  if (!g_handle) return;
  Report(SERVICE_START_PENDING, NO_ERROR, 5000);

  std::wstring command = Parameter(name, L"Application");
  std::wstring folder = Parameter(name, L"AppDirectory");
  if (command.empty()) return Report(SERVICE_STOPPED, ERROR_BAD_CONFIGURATION);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi))
    return Report(SERVICE_STOPPED, GetLastError());
  CloseHandle(pi.hThread);
  Report(SERVICE_RUNNING);

  HANDLE waits[2] = {g_stop, pi.hProcess};
  DWORD exitCode = NO_ERROR;
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
    EndProgram(pi);
  } else {
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    if (code != 0) {
      exitCode = ERROR_SERVICE_SPECIFIC_ERROR;
      g_status.dwServiceSpecificExitCode = code;
    }
  }
  CloseHandle(pi.hProcess);
  Report(SERVICE_STOPPED, exitCode);
}

}  // namespace

int wmain() {
  g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  wchar_t name[] = L"";
  SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
