/*
 * Reads facts about the computer for the run's summary. GETREGVAR turns one registry value into
 * text, and COMPUTERNAME and REGISTEREDNAME call it with fixed HKEY_LOCAL_MACHINE paths. ISADMIN
 * checks the process token for the built-in Administrators group. Registry failures give the
 * caller's default, while ISADMIN's failures show a box through FailCall and answer false.
 */
#include "sysinfo.h"

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "kit/msgbox.h"
#include "kit/owned.h"
#include "kit/text.h"

namespace settings {

namespace {

// Returns false so that ISADMIN can return its result directly.
bool FailCall(const char* name) {
  kit::ShowBox(GetActiveWindow(), std::string("Error calling ") + name, "Attention", MB_OK);
  return false;
}

}  // namespace

std::string GETREGVAR(void* nKey, const std::string& cKey, const std::string& cValue,
                      const std::string& xDefault) {
  HKEY root = nKey ? static_cast<HKEY>(nKey) : HKEY_CURRENT_USER;
  kit::RegKey key;
  // Reading is all that follows, so read access serves standard users and administrators.
  if (RegOpenKeyExW(root, kit::Wide(cKey).c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
    return xDefault;
  std::wstring name = kit::Wide(cValue);
  // The first query passes no buffer, so it only reports the value's type and its size in bytes.
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return xDefault;
  // The data is zero-filled and has two spare bytes, so a string stored without a terminator still
  // ends in one.
  std::vector<BYTE> data(size + sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return xDefault;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // The byte size is turned into a count of wide characters and trailing nulls are dropped:
      // "PC" stored in 6 bytes gives three characters, then "PC".
      std::wstring w(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
      while (!w.empty() && w.back() == L'\0') w.pop_back();
      return kit::Narrow(w);
    }
    case REG_DWORD:
      // A DWORD comes back in decimal, so 1 gives "1". Every other type gives xDefault.
      return std::to_string(*reinterpret_cast<const DWORD*>(data.data()));
    default:
      return xDefault;
  }
}

std::string COMPUTERNAME() {
  return GETREGVAR(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
                   "Computername", "");
}

std::string REGISTEREDNAME() {
  const char* os = std::getenv("OS");
  // The NT key is chosen only when the OS variable is exactly "Windows_NT".
  bool nt = os && std::string(os) == "Windows_NT";
  return GETREGVAR(HKEY_LOCAL_MACHINE,
                   nt ? "Software\\Microsoft\\Windows NT\\CurrentVersion"
                      : "Software\\Microsoft\\Windows\\CurrentVersion",
                   "RegisteredOrganization", "");
}

bool ISADMIN() {
  kit::Token token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) {
    token.Detach();  // a failed call leaves no handle to close
    // A system that does not implement the call counts as administrator.
    if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return true;
    return FailCall("OpenProcessToken");
  }
  DWORD size = 0;
  // A query with no buffer must fail with ERROR_INSUFFICIENT_BUFFER to report the size, so success
  // or any other error counts as a failure.
  if (GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &size) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return FailCall("GetTokenInformation");
  std::vector<BYTE> buffer(size, 0);
  if (!GetTokenInformation(token.get(), TokenGroups, buffer.data(), size, &size))
    return FailCall("GetTokenInformation");
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  kit::Sid admins;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                0, 0, 0, 0, admins.Receive())) {
    admins.Detach();
    return FailCall("AllocateAndInitializeSid");
  }
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  // Group attributes are not checked, so a deny-only entry matches as well.
  for (DWORD i = 0; i < groups->GroupCount; ++i) {
    if (EqualSid(groups->Groups[i].Sid, admins.get())) return true;
  }
  return false;
}

}  // namespace settings
