// The exit handler against a real "KDX Backup" service of the Wine prefix (the small test
// host of the service tests, installed and removed here).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/app.h"
#include "kit/kit.h"
#include "test_win1.h"
#include "testsupport.h"

namespace {

constexpr const char* kOffer =
    "U servisima postoji KDX backup koji nije pokrenut.\r\n\r\nŽelite pokrenuti servis?";
constexpr const char* kStartFailed =
    "KDX Backup servis NIJE uspješno pokrenut.\r\nProvjerite s administratorom status programa";

// The service "KDX Backup" for the life of the object; `program` is its command line.
class InstalledService {
 public:
  explicit InstalledService(const std::wstring& program)
      : manager_(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
    if (!manager_) return;
    service_ = CreateServiceW(manager_, (L"KdxBackupExit" + std::to_wstring(GetCurrentProcessId())).c_str(),
                              kit::Wide(app::kServiceName).c_str(), SERVICE_ALL_ACCESS,
                              SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                              SERVICE_ERROR_NORMAL, program.c_str(), nullptr, nullptr, nullptr,
                              nullptr, nullptr);
  }
  ~InstalledService() {
    if (service_) {
      Stop();
      DeleteService(service_);
      CloseServiceHandle(service_);
    }
    if (manager_) CloseServiceHandle(manager_);
  }
  InstalledService(const InstalledService&) = delete;
  InstalledService& operator=(const InstalledService&) = delete;

  bool installed() const { return service_ != nullptr; }
  DWORD State() const {
    SERVICE_STATUS status{};
    return QueryServiceStatus(service_, &status) ? status.dwCurrentState : 0;
  }
  bool WaitFor(DWORD state) const {
    for (int i = 0; i < 100 && State() != state; ++i) Sleep(50);
    return State() == state;
  }
  bool Stop() {
    SERVICE_STATUS status{};
    ControlService(service_, SERVICE_CONTROL_STOP, &status);
    return WaitFor(SERVICE_STOPPED);
  }

 private:
  SC_HANDLE manager_ = nullptr;
  SC_HANDLE service_ = nullptr;
};

std::wstring TestHost() {
  return L"\"" + kit::Wide(testsupport::ProgramFolder()) + L"\\service_test_host.exe\" 0";
}

TEST(Exit, SavesAndAsksNothingWithoutAService) {
  testsupport::BoxRecorder boxes;
  testwin1::SaveCalls().clear();
  app::IZLAZ("");
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(testwin1::SaveCalls(), std::vector<bool>{true});
}

TEST(Exit, OffersAStoppedServiceOnlyWhenStartedWithoutAWord) {
  InstalledService svc(TestHost());
  ASSERT_TRUE(svc.installed()) << GetLastError();
  ASSERT_EQ(svc.State(), static_cast<DWORD>(SERVICE_STOPPED));

  for (const char* mode : {"START", "AUTOSTART", "HIDE"}) {
    SCOPED_TRACE(mode);
    testsupport::BoxRecorder boxes;
    testwin1::SaveCalls().clear();
    app::IZLAZ(mode);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(testwin1::SaveCalls(), std::vector<bool>{true});
  }

  {  // No: the service stays as it is.
    testsupport::BoxRecorder boxes;
    boxes.Answer(IDNO);
    app::IZLAZ("");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, "YESNO");
    EXPECT_EQ(boxes.boxes()[0].title, "");
    EXPECT_EQ(boxes.boxes()[0].text, kOffer);
    EXPECT_EQ(svc.State(), static_cast<DWORD>(SERVICE_STOPPED));
  }

  {  // Yes: the service is started. Right after a new prefix is made Wine's service manager
     // may refuse starts for a while; the start's failure box then follows the offer.
    testsupport::BoxRecorder boxes;
    boxes.Answer(IDYES);
    app::IZLAZ("");
    ASSERT_GE(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, "YESNO");
    if (!svc.WaitFor(SERVICE_RUNNING)) {
      ASSERT_EQ(boxes.boxes().size(), 2u);
      EXPECT_EQ(boxes.boxes()[1].text, kStartFailed);
      GTEST_SKIP() << "the service manager refuses starts just now; a running service is "
                      "not checked";
    }
    EXPECT_EQ(boxes.boxes().size(), 1u);
  }
  {  // A running service is not offered.
    testsupport::BoxRecorder boxes;
    app::IZLAZ("");
    EXPECT_TRUE(boxes.boxes().empty());
  }
}

TEST(Exit, ReportsAServiceThatDoesNotStart) {
  InstalledService svc(L"\"C:\\no such folder\\srvany.exe\"");
  ASSERT_TRUE(svc.installed()) << GetLastError();
  testsupport::BoxRecorder boxes;
  boxes.Answer(IDYES);
  app::IZLAZ("");
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].kind, "YESNO");
  EXPECT_EQ(boxes.boxes()[1].kind, "MSGBOX");
  EXPECT_EQ(boxes.boxes()[1].title, "");
  EXPECT_EQ(boxes.boxes()[1].text, kStartFailed);
  EXPECT_NE(svc.State(), static_cast<DWORD>(SERVICE_RUNNING));
}

}  // namespace
