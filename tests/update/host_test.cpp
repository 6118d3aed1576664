// The update host an administrator sets for the whole computer.
#include <windows.h>

#include <gtest/gtest.h>

#include "kit/kit.h"
#include "mail/mail.h"
#include "testsupport.h"

namespace {

TEST(UpdateHost, TheMachineValueNamesTheServer) {
  // The spaces around the value mean UpdateHost must trim them before it splits the host from the
  // port.
  ASSERT_TRUE(testsupport::SetMachineString(mail::kUpdateHostKey, mail::kUpdateHostValue,
                                            " backup.intranet.example:8080 "));
  mail::Endpoint e = mail::UpdateHost();
  // The key is deleted before the checks, so a failed expectation does not leave it on the
  // machine.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kit::Wide(mail::kUpdateHostKey).c_str());
  EXPECT_EQ(e.host, "backup.intranet.example");
  EXPECT_EQ(e.port, 8080);
}

}  // namespace
