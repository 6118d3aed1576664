// A minimal Windows service for the service-control tests. It reports Running, and on a stop
// request holds Stop Pending for the milliseconds given as its first argument, or until the
// named event given as its second is set (the test has seen the pending state; however
// loaded the machine, the state lasts until then), before it reports Stopped. It accepts pause and continue, and two controls of its own: 200 stops
// accepting stop requests, 201 accepts them again.
#include <windows.h>

#include <cstdlib>

namespace {

constexpr DWORD kRefuseStop = 200;
constexpr DWORD kAcceptStop = 201;

SERVICE_STATUS_HANDLE g_handle = nullptr;
SERVICE_STATUS g_status{};
HANDLE g_stop = nullptr;
HANDLE g_release = nullptr;
DWORD g_stopDelay = 0;

void Report(DWORD state) {
  g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  g_status.dwCurrentState = state;
  g_status.dwWaitHint = state == SERVICE_STOP_PENDING ? g_stopDelay + 1000 : 0;
  ++g_status.dwCheckPoint;
  SetServiceStatus(g_handle, &g_status);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      SetEvent(g_stop);
      return NO_ERROR;
    case SERVICE_CONTROL_PAUSE:
      Report(SERVICE_PAUSED);
      return NO_ERROR;
    case SERVICE_CONTROL_CONTINUE:
      Report(SERVICE_RUNNING);
      return NO_ERROR;
    case kRefuseStop:
      g_status.dwControlsAccepted &= ~SERVICE_ACCEPT_STOP;
      Report(g_status.dwCurrentState);
      return NO_ERROR;
    case kAcceptStop:
      g_status.dwControlsAccepted |= SERVICE_ACCEPT_STOP;
      Report(g_status.dwCurrentState);
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

void WINAPI ServiceMain(DWORD argc, wchar_t** argv) {
  g_handle = RegisterServiceCtrlHandlerExW(argc > 0 ? argv[0] : L"", Handler, nullptr);
  if (!g_handle) return;
  g_status.dwControlsAccepted =
      SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PAUSE_CONTINUE;
  Report(SERVICE_RUNNING);
  WaitForSingleObject(g_stop, INFINITE);
  g_status.dwControlsAccepted = 0;
  Report(SERVICE_STOP_PENDING);
  if (g_release)
    WaitForSingleObject(g_release, g_stopDelay);
  else
    Sleep(g_stopDelay);
  Report(SERVICE_STOPPED);
}

}  // namespace

int main(int argc, char** argv) {
  g_stopDelay = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 0;
  g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (argc > 2) {
    wchar_t release[128];
    MultiByteToWideChar(CP_ACP, 0, argv[2], -1, release, 128);
    g_release = OpenEventW(SYNCHRONIZE, FALSE, release);
  }
  wchar_t name[] = L"";
  SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
