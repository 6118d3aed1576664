// The whole service path under Wine with the instsrv.exe and srvany.exe stand-ins, from a
// program folder with a blank, & and ! in its name (plain characters of a quoted batch line): install from the dialog, the exit of an
// interactive program offers the stopped service and starts it, the service runs
// backup.exe hide, the dialog stops and starts it through WMI, remove.
#include <windows.h>

#include <gtest/gtest.h>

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

const char* LastBoxText(const testsupport::BoxRecorder& boxes) {
  return boxes.boxes().empty() ? "" : boxes.boxes().back().text.c_str();
}

TEST(ServiceEndToEnd, InstallOfferRunStopStartRemoveFromAFolderWithBlankAmpersandBang) {
  ASSERT_EQ(State(), 0u) << "a service KDX Backup is left from elsewhere";
  testsupport::TempDir base;
  const std::string folder = base / "Backup & Arhiva !";
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(folder).c_str(), nullptr));
  for (const char* file : {"backup.exe", "srvany.exe", "instsrv.exe"})
    ASSERT_TRUE(CopyFileW(kit::Wide(testsupport::ProgramFolder() + "\\" + file).c_str(),
                          kit::Wide(folder + "\\" + file).c_str(), FALSE));
  const std::string program = folder + "\\backup.exe";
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

}  // namespace
