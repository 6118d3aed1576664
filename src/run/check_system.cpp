/*
 * Builds the closing block of the report mail: computer and registered name, the account kind, the
 * Windows name with service pack and build, and the kit and runtime texts, framed by rules. The
 * version comes from ntdll's RtlGetVersion, and WindowsName turns its major, minor and build
 * numbers and product type into a name. TakeWindowsVersion stores that record in RunValues at the
 * run's start, and SystemLines asks the system again only when the stored name is empty.
 */
#include "run/check_system.h"

#include "run/check.h"

#include <windows.h>

#include "kit/kit.h"
#include "settings/settings.h"

namespace run::data {

namespace {

constexpr const char* kKitText = "Backup window kit 1.0 (Win32)";
constexpr const char* kRuntimeText = "GCC " __VERSION__ ", MinGW-w64 " __MINGW64_VERSION_STR;

std::string WindowsName(const RTL_OSVERSIONINFOEXW& v) {
  const bool server = v.wProductType != VER_NT_WORKSTATION;
  const DWORD major = v.dwMajorVersion, minor = v.dwMinorVersion, build = v.dwBuildNumber;
  // Major 10 covers Windows 10, 11 and the later servers, told apart by build. A workstation at
  // build 22631 is "Windows 11", and a server at build 19000 is "Windows Server 2019".
  if (major >= 10) {
    if (server) return build >= 20348 ? "Windows Server 2022"
                     : build >= 17763 ? "Windows Server 2019"
                                      : "Windows Server 2016";
    return build >= 22000 ? "Windows 11" : "Windows 10";
  }
  if (major == 6) {
    switch (minor) {
      case 3: return server ? "Windows Server 2012 R2" : "Windows 8.1";
      case 2: return server ? "Windows Server 2012" : "Windows 8";
      case 1: return server ? "Windows Server 2008 R2" : "Windows 7";
      default: return server ? "Windows Server 2008" : "Windows Vista";
    }
  }
  if (major == 5) return minor == 0 ? "Windows 2000" : minor == 1 ? "Windows XP" : "Windows Server 2003";
  return "Windows " + std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace

WindowsVersion CurrentWindowsVersion() {
  // GetVersionEx answers what the manifest allows; the kernel's own call tells the truth.
  using RtlGetVersionFn = LONG(WINAPI*)(RTL_OSVERSIONINFOEXW*);
  RTL_OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  auto get = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  // With no such export or a nonzero status, the record is just "Windows" with an empty service
  // pack and build.
  if (!get || get(&info) != 0) return {"Windows", "", ""};
  return {WindowsName(info), kit::Narrow(info.szCSDVersion), std::to_string(info.dwBuildNumber)};
}

std::string SystemLines(const RunValues& v) {
  WindowsVersion os = v.osName.empty()
                          ? CurrentWindowsVersion()
                          : WindowsVersion{v.osName, v.osServicePack, v.osBuild};
  std::string text = "<br><br><HR>";
  text += "Computer:" + settings::COMPUTERNAME() + " (" + settings::REGISTEREDNAME() + ") - ";
  wchar_t osVar[32] = L"";
  // The call returns the length only when the value fits in 32 characters, else the size it needs,
  // or 0 when unset. The account kind is added only for the value Windows_NT.
  DWORD n = GetEnvironmentVariableW(L"OS", osVar, 32);
  if (n > 0 && n < 32 && std::wstring(osVar) == L"Windows_NT")
    text += settings::ISADMIN() ? "Administrator" : "Guest/User";
  text += "<br>OS: Microsoft " + kit::Trim(os.name) + " " + kit::Trim(os.servicePack) + " (Build " +
          os.build + ")";
  text += std::string("<br>") + kKitText;
  text += std::string("<br>") + kRuntimeText;
  text += "<HR>";
  return text;
}

}  // namespace run::data

namespace run {
void TakeWindowsVersion(RunValues& v) {
  data::WindowsVersion os = data::CurrentWindowsVersion();
  v.osName = os.name;
  v.osServicePack = os.servicePack;
  v.osBuild = os.build;
}
}  // namespace run
