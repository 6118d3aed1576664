// What the run's summary tells of the computer it ran on.
#pragma once
#include <string>

namespace settings {

// Data of one registry value as text, or xDefault when the key or value cannot be read.
// nKey null means HKEY_CURRENT_USER.
std::string GETREGVAR(void* nKey, const std::string& cKey, const std::string& cValue,
                      const std::string& xDefault = "");
std::string COMPUTERNAME();
std::string REGISTEREDNAME();
// Membership of the built-in Administrators group by the token's groups (deny-only
// groups count); a failing call shows "Error calling ..." titled "Attention".
bool ISADMIN();

namespace detail {
// ISADMIN's answer to a failing system call: the "Attention" box, timed when
// State().lUnattended; false.
bool FailCall(const std::string& name);
}  // namespace detail

}  // namespace settings
