// The update host an administrator sets for the whole computer.
#include <windows.h>

#include <gtest/gtest.h>

#include "kit/kit.h"
#include "mail/mail.h"

namespace {

TEST(UpdateHost, TheMachineValueNamesTheServer) {
  std::wstring key = kit::Wide(mail::kUpdateHostKey);
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  const wchar_t value[] = L" backup.intranet.example:8080 ";
  RegSetValueExW(h, kit::Wide(mail::kUpdateHostValue).c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(value), sizeof value);
  RegCloseKey(h);
  mail::Endpoint e = mail::UpdateHost();
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  EXPECT_EQ(e.host, "backup.intranet.example");
  EXPECT_EQ(e.port, 8080);
}

}  // namespace
