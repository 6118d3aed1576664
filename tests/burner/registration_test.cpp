// Registration as the program checks it: regsvr32 registers the DLL where it lies and the
// ProgID's default value is then readable under HKEY_CLASSES_ROOT and names our class.
// Unregistering is tried on a scratch copy of HKEY_CLASSES_ROOT (the process's classes
// root redirected), so tests running beside this one never find the control unregistered.
#include <gtest/gtest.h>

#include "burner_client.h"

using namespace burner;

namespace {

// The default value of <root>\<key>; false when the key is missing.
bool DefaultValue(HKEY root, const std::wstring& key, std::wstring& value) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return false;
  wchar_t buf[1024] = {};
  DWORD size = sizeof buf - sizeof(wchar_t);
  LONG rc = RegQueryValueExW(h, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(h);
  value = rc == ERROR_SUCCESS ? buf : L"";
  return true;
}

DWORD RunRegsvr32() {
  std::wstring command = L"regsvr32.exe /s \"" + OcxPath() + L"\"";
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return ~0u;
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = ~0u;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

std::wstring ClassKey() {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(kProgId, &clsid), S_OK);
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

}  // namespace

TEST(Registration, Regsvr32WritesTheProgIdWithItsClassAndThePathOfTheDll) {
  ASSERT_EQ(RunRegsvr32(), 0u);
  std::wstring value;
  ASSERT_TRUE(DefaultValue(HKEY_CLASSES_ROOT, kProgId, value));
  EXPECT_FALSE(value.empty()) << "the program takes an empty default value as unregistered";
  ASSERT_TRUE(DefaultValue(HKEY_CLASSES_ROOT, ClassKey() + L"\\InprocServer32", value));
  EXPECT_EQ(_wcsicmp(value.c_str(), OcxPath().c_str()), 0) << value;
  EXPECT_FALSE(Burner::Create().Text(L"MCDBVERSION").empty());
}

TEST(Registration, UnregisterRemovesWhatRegisterWrote) {
  const std::wstring classKey = ClassKey();
  const wchar_t* scratchName = L"Software\\mcdbx test classes";
  HKEY scratch = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, scratchName, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &scratch, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, scratch), ERROR_SUCCESS);
  auto reg = Proc<HRESULT(WINAPI*)()>(Ocx(), "DllRegisterServer");
  auto unreg = Proc<HRESULT(WINAPI*)()>(Ocx(), "DllUnregisterServer");
  const std::wstring keys[] = {kProgId, L"MCDBX.MCDBCtl", classKey};
  std::wstring value;

  EXPECT_EQ(reg(), S_OK);
  for (const std::wstring& key : keys) EXPECT_TRUE(DefaultValue(scratch, key, value)) << key;
  EXPECT_TRUE(DefaultValue(scratch, classKey + L"\\InprocServer32", value));
  EXPECT_EQ(unreg(), S_OK);
  for (const std::wstring& key : keys) EXPECT_FALSE(DefaultValue(scratch, key, value)) << key;
  EXPECT_EQ(unreg(), S_OK) << "nothing left to remove is no failure";

  RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  RegCloseKey(scratch);
  RegDeleteTreeW(HKEY_CURRENT_USER, scratchName);
  RegDeleteKeyW(HKEY_CURRENT_USER, scratchName);
  EXPECT_TRUE(DefaultValue(HKEY_CLASSES_ROOT, kProgId, value)) << "the real registration stays";
}
