// What the whole DLL shares: its own handle and path, the class id and ProgID it serves, and
// the count of live objects and server locks that DllCanUnloadNow answers from.
#pragma once
#include <windows.h>

#include <string>

namespace mcdbx {

// {1023252C-23AF-4FA5-9E13-9DEBF074B98F}
inline constexpr CLSID kClsid = {0x1023252c, 0x23af, 0x4fa5,
                                 {0x9e, 0x13, 0x9d, 0xeb, 0xf0, 0x74, 0xb9, 0x8f}};
inline constexpr const wchar_t* kProgId = L"MCDBX.MCDBCtl.1";
inline constexpr const wchar_t* kVersionIndependentProgId = L"MCDBX.MCDBCtl";
inline constexpr const wchar_t* kDescription = L"MCDBX burning control (simulated devices)";

HINSTANCE ModuleHandle();
// Full path of this DLL.
std::wstring ModulePath();

// Live control objects plus LockServer locks; the DLL may unload when both are zero.
void ObjectCreated();
void ObjectDestroyed();
void LockServer(bool lock);
bool ModuleInUse();

}  // namespace mcdbx
