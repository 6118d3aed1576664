// The whole service path under Wine with the instsrv.exe and srvany.exe stand-ins, from a
// program folder with a blank, & and ! in its name (plain characters of a quoted batch line): install from the dialog, the exit of an
// interactive program offers the stopped service and starts it, the service runs
// backup.exe hide, the dialog stops and starts it through WMI, remove.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/kit.h"
#include "modal.h"
#include "processes.h"
#include "service/service.h"
#include "settings/settings.h"
#include "testsupport.h"

namespace {

using proctest::ProcessesOf;
using proctest::VisibleWindowOf;
using proctest::Within;
using testsupport::ReadFile;

constexpr const char* kWindow = "win9";

SC_HANDLE OpenKdx(DWORD access) {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return nullptr;
  SC_HANDLE service = OpenServiceW(manager, L"KDX Backup", access);
  CloseServiceHandle(manager);
  return service;
}

std::string Status() {
  SC_HANDLE s = OpenKdx(SERVICE_QUERY_STATUS);
  if (!s) return "none";
  SERVICE_STATUS status{};
  QueryServiceStatus(s, &status);
  CloseServiceHandle(s);
  return "state " + std::to_string(status.dwCurrentState) + ", exit " +
         std::to_string(status.dwWin32ExitCode) + "/" + std::to_string(status.dwServiceSpecificExitCode);
}

DWORD State() {
  SC_HANDLE s = OpenKdx(SERVICE_QUERY_STATUS);
  if (!s) return 0;
  SERVICE_STATUS status{};
  QueryServiceStatus(s, &status);
  CloseServiceHandle(s);
  return status.dwCurrentState;
}

std::wstring BinaryPath() {
  SC_HANDLE s = OpenKdx(SERVICE_QUERY_CONFIG);
  if (!s) return {};
  std::vector<BYTE> buf(8192);
  DWORD needed = 0;
  std::wstring path;
  if (QueryServiceConfigW(s, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buf.data()),
                          static_cast<DWORD>(buf.size()), &needed))
    path = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buf.data())->lpBinaryPathName;
  CloseServiceHandle(s);
  return path;
}

std::string Application() {
  wchar_t buf[1024];
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\KDX Backup\\Parameters",
                   L"Application", RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
    return {};
  return kit::Narrow(buf);
}

// Whatever a failing test leaves behind is removed, so later tests find no service.
struct ServiceCleanup {
  ~ServiceCleanup() {
    SC_HANDLE s = OpenKdx(SERVICE_STOP | DELETE | SERVICE_QUERY_STATUS);
    if (!s) return;
    SERVICE_STATUS status{};
    ControlService(s, SERVICE_CONTROL_STOP, &status);
    Within(15000, [] { return State() == SERVICE_STOPPED || State() == 0; });
    DeleteService(s);
    CloseServiceHandle(s);
  }
};

// CloseServiceHandle as Windows may run it: the handle closed and the thread's last error
// reset, so an error read after it is lost (Wine keeps it). Swapped in through the test
// program's import of the function, which every call of the program's code goes through.
class CloseResetsLastError {
 public:
  CloseResetsLastError() {
    void* was = Swap(reinterpret_cast<void*>(&Closing));
    if (was) original_ = reinterpret_cast<decltype(original_)>(was);
  }
  ~CloseResetsLastError() {
    if (original_) Swap(reinterpret_cast<void*>(original_));
  }
  CloseResetsLastError(const CloseResetsLastError&) = delete;
  CloseResetsLastError& operator=(const CloseResetsLastError&) = delete;
  bool Active() const { return original_ != nullptr; }

 private:
  static BOOL WINAPI Closing(SC_HANDLE handle) {
    BOOL closed = original_(handle);
    SetLastError(ERROR_SUCCESS);
    return closed;
  }
  // Puts `with` in the import slot of CloseServiceHandle; what was there, or null.
  static void* Swap(void* with) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
      if (_stricmp(reinterpret_cast<char*>(base + d->Name), "advapi32.dll") != 0 || !d->OriginalFirstThunk)
        continue;
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
      for (; names->u1.AddressOfData; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        auto* name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (strcmp(reinterpret_cast<char*>(name->Name), "CloseServiceHandle") != 0) continue;
        DWORD protect = 0;
        VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protect);
        void* was = reinterpret_cast<void*>(slots->u1.Function);
        slots->u1.Function = reinterpret_cast<ULONG_PTR>(with);
        VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protect, &protect);
        return was;
      }
    }
    return nullptr;
  }
  static inline BOOL(WINAPI* original_)(SC_HANDLE) = nullptr;
};

const char* LastBoxText(const testsupport::BoxRecorder& boxes) {
  return boxes.boxes().empty() ? "" : boxes.boxes().back().text.c_str();
}

TEST(ServiceEndToEnd, InstallOfferRunStopStartRemoveFromAFolderWithBlankAmpersandBang) {
  ASSERT_EQ(State(), 0u) << "a service KDX Backup is left from elsewhere";
  testsupport::TempDir base;
  const std::string folder = base / "Backup & Arhiva !";
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(folder).c_str(), nullptr));
  const std::string program = folder + "\\backup.exe";
  ASSERT_TRUE(CopyFileW(kit::Wide(testsupport::TestBuild()).c_str(), kit::Wide(program).c_str(), FALSE));
  for (const char* file : {"srvany.exe", "instsrv.exe"})
    ASSERT_TRUE(CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\" + file).c_str(),
                          kit::Wide(folder + "\\" + file).c_str(), FALSE));
  settings::UseProgramFolder(folder);
  ServiceCleanup cleanup;
  testsupport::BoxRecorder boxes;

  ASSERT_TRUE(modaltest::Drive(kWindow, service::SERVISDANE, [&] {
    // Install.
    boxes.Answer(IDYES);
    modaltest::Click(kWindow, "but1");
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "Želite instalirati 'KDX Backup' servis?");
    EXPECT_EQ(boxes.boxes()[1].kind, "INFO");
    EXPECT_EQ(boxes.boxes()[1].text,
              "Instalacija završena ...\r\n\r\n Pokreni 'KDX Backup' servis u Service manageru");
    EXPECT_EQ(ReadFile(folder + "\\backupsrvinst.bat"),
              "\"" + folder + "\\instsrv.exe\" \"KDX Backup\" \"" + folder + "\\srvany.exe\"\r\n\x1A");
    EXPECT_EQ(Application(), "\"" + program + "\" hide");
    EXPECT_EQ(BinaryPath(), L"\"" + kit::Wide(folder) + L"\\srvany.exe\"");
    EXPECT_EQ(State(), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_TRUE(service::ISSERVICE("KDX Backup"));
    EXPECT_FALSE(service::ISRUNNING("KDX Backup"));

    // An interactive program finds the service stopped and offers it at its exit.
    PROCESS_INFORMATION pi{};
    STARTUPINFOW si{sizeof si};
    std::wstring line = L"\"" + kit::Wide(program) + L"\"";
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               kit::Wide(folder).c_str(), &si, &pi));
    HWND main = nullptr;
    ASSERT_TRUE(Within(15000, [&] {
      // The help file is missing: its warning comes before the window.
      if (HWND box = VisibleWindowOf(pi.dwProcessId, L"#32770", nullptr)) PostMessageW(box, WM_COMMAND, IDOK, 0);
      return (main = VisibleWindowOf(pi.dwProcessId, nullptr, L"KDX Backup podataka")) != nullptr;
    }));
    PostMessageW(main, WM_CLOSE, 0, 0);
    HWND offer = nullptr;
    ASSERT_TRUE(Within(10000, [&] { return (offer = VisibleWindowOf(pi.dwProcessId, L"#32770", nullptr)) != nullptr; }));
    PostMessageW(offer, WM_COMMAND, IDYES, 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    // The service runs backup.exe hide: a new start of the program in the folder.
    ASSERT_TRUE(Within(10000, [] { return State() == SERVICE_RUNNING; })) << Status();
    EXPECT_TRUE(service::ISRUNNING("KDX Backup"));
    EXPECT_TRUE(Within(10000, [&] { return ProcessesOf(program).size() == 1; }));
    EXPECT_TRUE(Within(10000, [&] {
      return ReadFile(folder + "\\backup.log").find("Prikazujem glavni prozor") != std::string::npos;
    }));

    // Stop and start from the dialog.
    modaltest::Click(kWindow, "but7");
    EXPECT_STREQ(LastBoxText(boxes), "Servis KDX backup je zaustavljen.");
    EXPECT_TRUE(Within(15000, [] { return State() == SERVICE_STOPPED; }));
    EXPECT_TRUE(Within(5000, [&] { return ProcessesOf(program).empty(); }));
    EXPECT_FALSE(service::ISRUNNING("KDX backup"));

    modaltest::Click(kWindow, "but8");
    EXPECT_STREQ(LastBoxText(boxes), "Servis KDX backup je pokrenut.");
    EXPECT_TRUE(Within(10000, [] { return State() == SERVICE_RUNNING; }));
    EXPECT_TRUE(Within(10000, [&] { return ProcessesOf(program).size() == 1; }));
    modaltest::Click(kWindow, "but8");  // running already: nothing is asked of it
    EXPECT_STREQ(LastBoxText(boxes), "Servis KDX backup je pokrenut.");

    modaltest::Click(kWindow, "but7");
    EXPECT_TRUE(Within(15000, [] { return State() == SERVICE_STOPPED; }));

    // Remove.
    boxes.Answer(IDYES);
    modaltest::Click(kWindow, "but2");
    EXPECT_STREQ(LastBoxText(boxes), "Servis 'KDX Backup' je obrisan ...");
    EXPECT_EQ(ReadFile(folder + "\\backupsrvrem.bat"),
              "\"" + folder + "\\instsrv.exe\" \"KDX Backup\" REMOVE\r\n\x1A");
    EXPECT_TRUE(Within(5000, [] { return State() == 0; }));
    EXPECT_FALSE(service::ISSERVICE("KDX Backup"));

    // No service now: the dialog's stop says so.
    modaltest::Click(kWindow, "but7");
    EXPECT_STREQ(LastBoxText(boxes), "Dogodila se greška prilikom zaustavljanja servisa.");
  }));
  settings::UseProgramFolder("");
}

// An install that the service manager does not show is not reported as done.
TEST(ServiceEndToEnd, FailedInstallIsNotReportedAsDone) {
  testsupport::TempDir dir;
  // An instsrv.exe that registers nothing: the outcome comes from the service manager.
  testsupport::WriteFile(dir / "instsrv.exe", "not a program");
  testsupport::WriteFile(dir / "srvany.exe", "not a program");
  settings::UseProgramFolder(dir.path());
  testsupport::BoxRecorder boxes(IDYES);
  service::NAPRAVISERVIS();
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].kind, "STOP");
  EXPECT_NE(boxes.boxes()[1].text.find("nije instaliran"), std::string::npos);
  settings::UseProgramFolder("");
}

// A removal that the service manager shows (the service gone) is reported as done, also
// where closing the manager's handle resets the system's last error.
TEST(ServiceEndToEnd, RemovalReadsTheErrorBeforeTheManagerCloses) {
  ASSERT_EQ(State(), 0u) << "a service KDX Backup is left from elsewhere";
  testsupport::TempDir dir;
  for (const char* file : {"srvany.exe", "instsrv.exe"})
    ASSERT_TRUE(CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\" + file).c_str(),
                          kit::Wide(dir / file).c_str(), FALSE));
  settings::UseProgramFolder(dir.path());
  ServiceCleanup cleanup;
  testsupport::BoxRecorder boxes(IDYES);
  service::NAPRAVISERVIS();
  ASSERT_NE(State(), 0u) << LastBoxText(boxes);

  CloseResetsLastError resets;
  ASSERT_TRUE(resets.Active());
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  ASSERT_FALSE(OpenServiceW(manager, L"Nema takvog servisa", SERVICE_QUERY_STATUS));
  CloseServiceHandle(manager);
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));  // the wrapper is in place

  service::BRISISERVIS();
  EXPECT_EQ(State(), 0u);
  EXPECT_STREQ(LastBoxText(boxes), "Servis 'KDX Backup' je obrisan ...");
  settings::UseProgramFolder("");
}

}  // namespace
