// DllRegisterServer and DllUnregisterServer: the ProgID, its version-independent form and
// the class id under HKEY_CLASSES_ROOT, with this DLL's own path as the in-process server.
#include <windows.h>
#include <olectl.h>

#include <string>

#include "module.h"

namespace mcdbx {
namespace {

std::wstring ClsidText() {
  wchar_t text[40] = {};
  StringFromGUID2(kClsid, text, 40);
  return text;
}

// Creates `key` under HKCR (and its parents) and sets one value; "" names the default.
bool SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return rc == ERROR_SUCCESS;
}

bool DeleteTree(const std::wstring& key) {
  LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  if (rc == ERROR_SUCCESS) rc = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

HRESULT Register() {
  const std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  const std::wstring clsid = ClsidText();
  const std::wstring classKey = L"CLSID\\" + clsid;
  const std::wstring progId = kProgId;
  const std::wstring plainId = kVersionIndependentProgId;
  bool ok = SetValue(progId, L"", kDescription) &&
            SetValue(progId + L"\\CLSID", L"", clsid) &&
            SetValue(plainId, L"", kDescription) &&
            SetValue(plainId + L"\\CLSID", L"", clsid) &&
            SetValue(plainId + L"\\CurVer", L"", progId) &&
            SetValue(classKey, L"", kDescription) &&
            SetValue(classKey + L"\\InprocServer32", L"", path) &&
            SetValue(classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
            SetValue(classKey + L"\\ProgID", L"", progId) &&
            SetValue(classKey + L"\\VersionIndependentProgID", L"", plainId) &&
            SetValue(classKey + L"\\Control", L"", L"") &&
            SetValue(classKey + L"\\Programmable", L"", L"");
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT Unregister() {
  bool ok = DeleteTree(kProgId);
  ok = DeleteTree(kVersionIndependentProgId) && ok;
  ok = DeleteTree(L"CLSID\\" + ClsidText()) && ok;
  return ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace
}  // namespace mcdbx

// No C++ exception (a failed allocation of a key's text) may cross into regsvr32.
extern "C" HRESULT WINAPI DllRegisterServer() {
  try {
    return mcdbx::Register();
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  try {
    return mcdbx::Unregister();
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}
