/*
 * Checks the settings helpers that read system facts. GETREGVAR is tested on string and DWORD
 * values, with and without defaults, against a scratch key under HKEY_CURRENT_USER. COMPUTERNAME
 * is compared with GetComputerNameW, REGISTEREDNAME with the version key that the OS environment
 * variable selects, and ISADMIN with its failure box. The TestKey fixture writes the key when
 * constructed and deletes its whole tree when destroyed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "settings/settings.h"
#include "testsupport.h"

using namespace settings;

namespace {
// Relative to HKEY_CURRENT_USER and kept narrow, so each registry call widens it with kit::Wide.
const char* kTestKey = "Software\\BackupTests\\Sysinfo";

struct TestKey {
  TestKey() {
    HKEY k;
    // KEY_ALL_ACCESS lets the same handle set both values below.
    RegCreateKeyExW(HKEY_CURRENT_USER, kit::Wide(kTestKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &k, nullptr);
    std::wstring v = kit::Wide("Tvrtka d.o.o. Čakovec");
    // The byte count includes the terminating wide null that REG_SZ data carries: n characters
    // take (n + 1) * 2 bytes.
    RegSetValueExW(k, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                   static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
    DWORD n = 42;
    // A REG_DWORD, so the Count check shows how GETREGVAR turns a number into text.
    RegSetValueExW(k, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), sizeof n);
    RegCloseKey(k);
  }
  // RegDeleteTreeW removes the key together with its values, so no test sees another's leftovers.
  ~TestKey() { RegDeleteTreeW(HKEY_CURRENT_USER, kit::Wide(kTestKey).c_str()); }
};
}  // namespace

TEST(GETREGVAR, ValuesAndDefaults) {
  TestKey key;
  EXPECT_EQ(GETREGVAR(nullptr, kTestKey, "Name"), "Tvrtka d.o.o. Čakovec");  // HKCU when absent
  // A DWORD of 42 comes back as the decimal text "42", and the default "x" is ignored because the
  // value exists.
  EXPECT_EQ(GETREGVAR(HKEY_CURRENT_USER, kTestKey, "Count", "x"), "42");
  // A value missing from an existing key yields the given default.
  EXPECT_EQ(GETREGVAR(nullptr, kTestKey, "Missing", "def"), "def");
  // With no key and no default, the result is an empty string.
  EXPECT_EQ(GETREGVAR(nullptr, "Software\\BackupTests\\NoSuchKey", "Name"), "");
}

TEST(COMPUTERNAME, MatchesTheStartupName) {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(name, &n));
  // n now holds the written length without the null, and case is ignored in the comparison.
  EXPECT_TRUE(kit::EqualNoCase(COMPUTERNAME(), kit::Narrow(std::wstring(name, n))));
}

TEST(REGISTEREDNAME, FollowsTheOsVariable) {
  const char* nt = "Software\\Microsoft\\Windows NT\\CurrentVersion";
  const char* nine = "Software\\Microsoft\\Windows\\CurrentVersion";
  // Both expectations are read before the environment changes, from the two version keys under
  // HKEY_LOCAL_MACHINE.
  std::string expectNt = GETREGVAR(HKEY_LOCAL_MACHINE, nt, "RegisteredOrganization");
  std::string expectNine = GETREGVAR(HKEY_LOCAL_MACHINE, nine, "RegisteredOrganization");
  _putenv("OS=Windows_NT");
  EXPECT_EQ(REGISTEREDNAME(), expectNt);
  // An empty assignment removes OS from the process environment, which must select the non-NT key.
  _putenv("OS=");
  EXPECT_EQ(REGISTEREDNAME(), expectNine);
  // Puts the NT value back for the tests that run after this one in the process.
  _putenv("OS=Windows_NT");
}

// The run's mail system lines ask ISADMIN in START mode too: its failure box must not wait
// for a click there.
TEST(ISADMIN, FailureBoxClosesByItselfWhenNobodyWatches) {
  for (bool unattended : {false, true}) {
    SCOPED_TRACE(unattended);
    // lUnattended is reset right after the call, so a failing assertion cannot leave the process
    // in unattended mode.
    State().lUnattended = unattended;
    testsupport::BoxRecorder boxes;
    EXPECT_FALSE(detail::FailCall("OpenProcessToken"));
    State().lUnattended = false;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const kit::BoxRequest& box = boxes.boxes()[0];
    EXPECT_EQ(box.kind, unattended ? "TIMED" : "MSGBOX");
    EXPECT_EQ(box.title, "Attention");
    EXPECT_EQ(box.text, "Error calling OpenProcessToken");
    // Only the button group of the flags is compared, and MB_OK is zero, so any other button set
    // fails.
    EXPECT_EQ(box.flags & MB_TYPEMASK, static_cast<unsigned>(MB_OK));
    // A timed box needs a positive timeout to close by itself.
    if (unattended) { EXPECT_GT(box.milliseconds, 0u); }
  }
}

TEST(ISADMIN, AdministratorsGroupWithoutABox) {
  testsupport::BoxRecorder boxes;
  // Wine's token carries the built-in Administrators group.
  EXPECT_TRUE(ISADMIN());
  // A successful check must show no box at all.
  EXPECT_TRUE(boxes.boxes().empty());
}
