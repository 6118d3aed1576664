// Service control against a real service of the Wine prefix: the test installs its own
// small service (service_test_host.exe) under a display name of its own and drives it
// through the program's routines, checking the outcome with the service control manager.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "service/service.h"
#include "testsupport.h"

namespace {

// How long the host holds Stop Pending at the most; the test ends it once it has looked.
constexpr DWORD kStopDelayMs = 60000;
constexpr DWORD kRefuseStop = 200;    // the host's own controls
constexpr DWORD kAcceptStop = 201;

struct ScHandle {
  SC_HANDLE h = nullptr;
  explicit ScHandle(SC_HANDLE handle) : h(handle) {}
  ScHandle(const ScHandle&) = delete;
  ScHandle& operator=(const ScHandle&) = delete;
  ~ScHandle() {
    if (h) CloseServiceHandle(h);
  }
};

struct EventHandle {
  HANDLE h = nullptr;
  EventHandle() = default;
  EventHandle(const EventHandle&) = delete;
  EventHandle& operator=(const EventHandle&) = delete;
  ~EventHandle() {
    if (h) CloseHandle(h);
  }
};

// One installed instance of the test host, removed again at the end.
class TestService {
 public:
  TestService(const std::wstring& key, const std::string& displayName)
      : manager_(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)), service_(nullptr) {
    // The service may run in a session of its own: the event is named in the global space.
    const std::wstring release = L"Global\\" + key + L"-release";
    release_.h = CreateEventW(nullptr, TRUE, FALSE, release.c_str());
    std::wstring command = L"\"" + kit::Wide(testsupport::ProgramFolder()) +
                           L"\\service_test_host.exe\" " + std::to_wstring(kStopDelayMs) + L" " + release;
    if (manager_.h) {
      service_.h = CreateServiceW(manager_.h, key.c_str(), kit::Wide(displayName).c_str(),
                                  SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                  SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, command.c_str(),
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  }
  ~TestService() {
    if (!service_.h) return;
    StopNow();
    DeleteService(service_.h);
  }

  bool installed() const { return service_.h != nullptr; }

  DWORD State() const {
    SERVICE_STATUS status{};
    return QueryServiceStatus(service_.h, &status) ? status.dwCurrentState : 0;
  }

  // Polls the state a little: requests are answered before the service has acted on them.
  bool WaitFor(DWORD state) const {
    for (int i = 0; i < 100; ++i) {
      if (State() == state) return true;
      Sleep(50);
    }
    return State() == state;
  }

  bool Control(DWORD code) {
    SERVICE_STATUS status{};
    return ControlService(service_.h, code, &status) != 0;
  }

  bool StartNow() { return StartServiceW(service_.h, 0, nullptr) && WaitFor(SERVICE_RUNNING); }

  // Whether the service control manager starts services at all just now. Right after a new
  // prefix is made, Wine's services.exe can hold its start lock for minutes while its own
  // auto-start services time out; every start is then refused as "database locked".
  bool StartsAccepted() {
    if (StartNow()) return StopNow();
    return GetLastError() != ERROR_SERVICE_DATABASE_LOCKED;
  }

  // Back to Stopped from whatever a test left behind.
  bool StopNow() {
    if (State() == SERVICE_PAUSED) Control(SERVICE_CONTROL_CONTINUE);
    if (State() == SERVICE_RUNNING) {
      Control(kAcceptStop);
      Control(SERVICE_CONTROL_STOP);
    }
    return ReleaseStop();
  }

  // A service holding Stop Pending goes on to Stopped; true when it got there.
  bool ReleaseStop() {
    SetEvent(release_.h);
    const bool stopped = WaitFor(SERVICE_STOPPED);
    ResetEvent(release_.h);
    return stopped;
  }

 private:
  ScHandle manager_;
  ScHandle service_;
  EventHandle release_;
};

// Croatian letters in the display name check the Windows-1250 case rules of the match.
std::string Pid() { return std::to_string(GetCurrentProcessId()); }
std::string DisplayName() { return "KDX Backup Test Čćžšđ " + Pid(); }

class ServiceControl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service_ = std::make_unique<TestService>(L"KdxBackupTest" + kit::Wide(Pid()), DisplayName());
    startsAccepted_ = service_->installed() && service_->StartsAccepted();
  }
  static void TearDownTestSuite() { service_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(service_->installed()) << "CreateService failed: " << GetLastError();
    ASSERT_TRUE(service_->StopNow());
  }
  // No WMI failure may surface as an error box on any of these paths.
  void TearDown() override { EXPECT_TRUE(boxes_.boxes().empty()); }

  TestService& svc() { return *service_; }

  static std::unique_ptr<TestService> service_;
  static bool startsAccepted_;
  testsupport::BoxRecorder boxes_;
};

std::unique_ptr<TestService> ServiceControl::service_;
bool ServiceControl::startsAccepted_ = false;

#define SKIP_WHEN_STARTS_LOCKED()                                                       \
  if (!startsAccepted_)                                                                \
  GTEST_SKIP() << "Wine's service control manager refuses every start (database locked "  \
                  "while its own auto-start services time out after a first boot); "      \
                  "restart the wineserver after wineboot -i"

TEST_F(ServiceControl, NamesThatAreNotTheServiceFindNothing) {
  const std::string names[] = {
      "",
      "KDX Backup Test Čćžšđ",                 // a prefix of the display name
      DisplayName() + " ",                     // a blank more
      "KDX Backup Test Ccžšđ " + Pid(),        // one letter without its mark
      "KdxBackupTest" + Pid(),                 // the service's key name, not its display name
  };
  for (const std::string& name : names) {
    SCOPED_TRACE("name: [" + name + "]");
    EXPECT_FALSE(service::ISSERVICE(name));
    EXPECT_FALSE(service::ISRUNNING(name));
    EXPECT_FALSE(service::STOPSERVICE(name));
    EXPECT_FALSE(service::STARTSERVICE(name));
  }
  EXPECT_EQ(svc().State(), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST_F(ServiceControl, DisplayNameMatchesInAnyLetterCase) {
  const std::string names[] = {
      DisplayName(),
      "KDX BACKUP TEST ČĆŽŠĐ " + Pid(),
      "kdx backup test čćžšđ " + Pid(),
      "kDx bAcKuP tEsT ČćŽšĐ " + Pid(),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE("name: [" + name + "]");
    EXPECT_TRUE(service::ISSERVICE(name));
  }
}

TEST_F(ServiceControl, StoppedServiceIsThereButNotRunningAndStopAsksNothing) {
  EXPECT_TRUE(service::ISSERVICE(DisplayName()));
  EXPECT_FALSE(service::ISRUNNING(DisplayName()));
  // A stop asked of a stopped service would be refused ("not active"), so true here also
  // shows that nothing was asked.
  EXPECT_TRUE(service::STOPSERVICE(DisplayName()));
  EXPECT_EQ(svc().State(), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST_F(ServiceControl, StartAndStopAreRequestsThatTheServiceCarriesOut) {
  SKIP_WHEN_STARTS_LOCKED();
  const std::string name = "kdx backup test ČĆŽŠĐ " + Pid();
  ASSERT_TRUE(service::STARTSERVICE(name));
  ASSERT_TRUE(svc().WaitFor(SERVICE_RUNNING));
  EXPECT_TRUE(service::ISRUNNING(name));
  // Running: a second start asks nothing (a start of a running service would be refused).
  EXPECT_TRUE(service::STARTSERVICE(name));

  ASSERT_TRUE(service::STOPSERVICE(name));
  // The host holds Stop Pending for a while: the stop did not wait for Stopped, and the
  // pending state counts as not running. The host takes the request up a moment later.
  ASSERT_TRUE(svc().WaitFor(SERVICE_STOP_PENDING));
  EXPECT_FALSE(service::ISRUNNING(name));
  EXPECT_TRUE(service::STOPSERVICE(name));
  // A start while the stop is pending is refused.
  EXPECT_FALSE(service::STARTSERVICE(name));
  EXPECT_EQ(svc().State(), static_cast<DWORD>(SERVICE_STOP_PENDING));

  ASSERT_TRUE(svc().ReleaseStop());
  EXPECT_FALSE(service::ISRUNNING(name));
  EXPECT_TRUE(service::ISSERVICE(name));
}

TEST_F(ServiceControl, PausedServiceCountsAsNotRunning) {
  SKIP_WHEN_STARTS_LOCKED();
  ASSERT_TRUE(svc().StartNow());
  ASSERT_TRUE(svc().Control(SERVICE_CONTROL_PAUSE));
  ASSERT_TRUE(svc().WaitFor(SERVICE_PAUSED));
  EXPECT_TRUE(service::ISSERVICE(DisplayName()));
  EXPECT_FALSE(service::ISRUNNING(DisplayName()));
  // Not running, so the stop asks nothing and the service stays paused.
  EXPECT_TRUE(service::STOPSERVICE(DisplayName()));
  EXPECT_EQ(svc().State(), static_cast<DWORD>(SERVICE_PAUSED));
}

TEST_F(ServiceControl, RefusedStopGivesFalse) {
  SKIP_WHEN_STARTS_LOCKED();
  ASSERT_TRUE(svc().StartNow());
  ASSERT_TRUE(svc().Control(kRefuseStop));
  EXPECT_FALSE(service::STOPSERVICE(DisplayName()));
  EXPECT_EQ(svc().State(), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_TRUE(service::ISRUNNING(DisplayName()));

  ASSERT_TRUE(svc().Control(kAcceptStop));
  EXPECT_TRUE(service::STOPSERVICE(DisplayName()));
  EXPECT_TRUE(svc().ReleaseStop());
}

}  // namespace
