// The test build's switches, read from this process's environment: a running clock of the
// test's day, and the peers' hosts over the fixed probe host and the administrator's
// update host.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/test_switches.h"
#include "kit/clock.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "testsupport.h"

namespace {

TEST(TestSwitches, ClockAndHostsOverTheRegistry) {
  ASSERT_TRUE(testsupport::SetMachineString(mail::kUpdateHostKey, mail::kUpdateHostValue,
                                            "backup.intranet.example:8080"));
  SetEnvironmentVariableW(L"BACKUP_TEST_CLOCK", L"2026-03-04 10:00:00*1000");
  SetEnvironmentVariableW(L"BACKUP_TEST_PROBE_HOST", L"127.0.0.1:4567");
  SetEnvironmentVariableW(L"BACKUP_TEST_UPDATE_HOST", L"peer.test");
  app::InstallTestSwitches();
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kit::Wide(mail::kUpdateHostKey).c_str());

  kit::DateTime now = kit::Now();
  EXPECT_EQ(now.year, 2026);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 4);
  EXPECT_EQ(now.dayOfWeek, 3);
  const int64_t start = kit::NowSeconds();
  Sleep(50);
  EXPECT_GE(kit::NowSeconds() - start, 20);  // a thousand times real time

  mail::Endpoint probe = mail::ProbeHost();
  EXPECT_EQ(probe.host, "127.0.0.1");
  EXPECT_EQ(probe.port, 4567);
  mail::Endpoint update = mail::UpdateHost();
  EXPECT_EQ(update.host, "peer.test");
  EXPECT_EQ(update.port, 80);
}

}  // namespace
