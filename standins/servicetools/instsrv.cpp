// instsrv.exe stand-in. Two command lines:
//   instsrv "name" "path of the service program"   registers an own-process service that
//                                                   starts with the computer; the name is
//                                                   also its display name
//   instsrv "name" REMOVE                          deletes the service
// Exit code 0 when done, 1 otherwise, with a line on the console either way.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct ScHandle {
  SC_HANDLE h;
  explicit ScHandle(SC_HANDLE handle) : h(handle) {}
  ScHandle(const ScHandle&) = delete;
  ScHandle& operator=(const ScHandle&) = delete;
  ~ScHandle() {
    if (h) CloseServiceHandle(h);
  }
};

int Fail(const wchar_t* what) {
  std::fwprintf(stdout, L"%ls failed, error %lu\n", what, GetLastError());
  return 1;
}

int Install(SC_HANDLE manager, const wchar_t* name, const std::wstring& program) {
  // The program's path quoted, so a blank in it cannot start another program.
  std::wstring command = L"\"" + program + L"\"";
  ScHandle service(CreateServiceW(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                  SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, command.c_str(), nullptr,
                                  nullptr, nullptr, nullptr, nullptr));
  if (!service.h) return Fail(L"CreateService");
  std::fwprintf(stdout, L"The service was successfully added.\n");
  return 0;
}

int Remove(SC_HANDLE manager, const wchar_t* name) {
  ScHandle service(OpenServiceW(manager, name, DELETE));
  if (!service.h) return Fail(L"OpenService");
  if (!DeleteService(service.h)) return Fail(L"DeleteService");
  std::fwprintf(stdout, L"The service was successfully deleted.\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fwprintf(stdout, L"usage: instsrv \"name\" \"path of the program\"\n"
                          L"       instsrv \"name\" REMOVE\n");
    return 1;
  }
  ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE | SC_MANAGER_CONNECT));
  if (!manager.h) return Fail(L"OpenSCManager");
  if (_wcsicmp(argv[2], L"REMOVE") == 0) return Remove(manager.h, argv[1]);
  wchar_t full[MAX_PATH];
  DWORD n = GetFullPathNameW(argv[2], MAX_PATH, full, nullptr);
  if (n == 0 || n >= MAX_PATH) return Fail(L"GetFullPathName");
  return Install(manager.h, argv[1], full);
}
