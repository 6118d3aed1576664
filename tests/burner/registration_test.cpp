// Registration as the program checks it: regsvr32 registers the DLL where it lies, the
// ProgID's default value is then readable under HKEY_CLASSES_ROOT and names our class;
// unregistering removes what registering wrote.
#include <gtest/gtest.h>

#include "burner_client.h"

using namespace burner;

namespace {

// The default value of HKCR\<key>, or none when the key is missing.
bool DefaultValue(const std::wstring& key, std::wstring& value) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS)
    return false;
  wchar_t buf[1024] = {};
  DWORD size = sizeof buf - sizeof(wchar_t);
  LONG rc = RegQueryValueExW(h, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(h);
  value = rc == ERROR_SUCCESS ? buf : L"";
  return true;
}

DWORD RunRegsvr32(const std::wstring& switches) {
  std::wstring command = L"regsvr32.exe " + switches + L" \"" + OcxPath() + L"\"";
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

TEST(Registration, Regsvr32WritesProgIdAndServerPathAndUnregisterRemovesThem) {
  ASSERT_EQ(RunRegsvr32(L"/s"), 0u);
  std::wstring value;
  ASSERT_TRUE(DefaultValue(kProgId, value));
  EXPECT_FALSE(value.empty()) << "the program takes an empty default value as unregistered";
  const std::wstring classKey = ClassKey();
  ASSERT_TRUE(DefaultValue(classKey + L"\\InprocServer32", value));
  EXPECT_EQ(_wcsicmp(value.c_str(), OcxPath().c_str()), 0) << value;

  ASSERT_EQ(RunRegsvr32(L"/s /u"), 0u);
  EXPECT_FALSE(DefaultValue(kProgId, value));
  EXPECT_FALSE(DefaultValue(classKey, value));
  CLSID clsid{};
  EXPECT_NE(CLSIDFromProgID(kProgId, &clsid), S_OK);

  ASSERT_EQ(RunRegsvr32(L"/s"), 0u);
  EXPECT_TRUE(DefaultValue(kProgId, value));
  Burner b = Burner::Create();
  EXPECT_EQ(b.Text(L"MCDBVERSION").empty(), false);
}
