/*
 * Drives the burning control from tests: it loads mcdbx.ocx from the test program's folder, makes
 * instances by ProgID and calls their members by name through IDispatch. Number, Flag, Text and Do
 * all go through Call, which turns each Arg into a VARIANT, and they record a gtest failure when
 * the call or the result type is wrong. SettingsFile writes a UTF-16 ini file and points MCDBX_INI
 * at it until it is destroyed. Temporary folders are numbered under one root per process, and that
 * root is removed at program exit.
 */
#include "burner_client.h"

#include <gtest/gtest.h>

#include <atomic>

namespace burner {

// GetModuleFileNameW with a null module gives the running test program's path, and the text before
// its last backslash is that program's folder.
std::wstring OcxPath() {
  wchar_t buf[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring p(buf, n);
  return p.substr(0, p.find_last_of(L'\\')) + L"\\mcdbx.ocx";
}

HMODULE Ocx() {
  // A function-local static, so the library is loaded on the first call only and is never freed
  // here, which keeps the handle valid for OcxUnloadable.
  static HMODULE module = LoadLibraryW(OcxPath().c_str());
  return module;
}

bool OcxUnloadable() {
  // Lets COM drop libraries it may unload first, then asks the DLL itself. If the export is
  // absent, the result is false.
  CoFreeUnusedLibraries();
  auto can = Proc<HRESULT(WINAPI*)()>(Ocx(), "DllCanUnloadNow");
  return can && can() == S_OK;
}

// Failures are EXPECTs, not ASSERTs, so a test goes on with a null object, and each later Call
// returns E_POINTER. The Burner takes its own reference, so the one from CoCreateInstance is
// released and b ends up as the only owner.
Burner Burner::Create() {
  CLSID clsid{};
  IDispatch* object = nullptr;
  HRESULT hr = CLSIDFromProgID(kProgId, &clsid);
  EXPECT_EQ(hr, S_OK) << "ProgID not registered";
  if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                           reinterpret_cast<void**>(&object));
  EXPECT_EQ(hr, S_OK) << "CoCreateInstance";
  Burner b(object);
  if (object) object->Release();
  return b;
}

// The caller keeps its own reference and must release it, as host_test does right after wrapping.
Burner::Burner(IDispatch* object) : object_(object) {
  if (object_) object_->AddRef();
}

Burner::~Burner() {
  if (object_) object_->Release();
}

HRESULT Burner::Call(const wchar_t* name, const std::vector<Arg>& args, VARIANT* result,
                     WORD flags) const {
  if (!object_) return E_POINTER;
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // IDispatch takes positional arguments in reverse order. For args {folder, path}, v[1] gets
  // folder and v[0] gets path.
  std::vector<VARIANT> v(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    VARIANT& slot = v[args.size() - 1 - i];  // last argument first
    VariantInit(&slot);
    if (auto* n = std::get_if<long>(&args[i])) {
      slot.vt = VT_I4;
      slot.lVal = *n;
    } else {
      slot.vt = VT_BSTR;
      // The BSTR belongs to the slot and is freed by the VariantClear after Invoke.
      slot.bstrVal = SysAllocString(std::get<std::wstring>(args[i]).c_str());
    }
  }
  DISPPARAMS params{v.data(), nullptr, static_cast<UINT>(v.size()), 0};
  EXCEPINFO exception{};
  UINT argError = 0;
  hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception,
                       &argError);
  // Invoke may fill these strings when it returns DISP_E_EXCEPTION. They are freed unread, so
  // callers only see the HRESULT.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  for (VARIANT& slot : v) VariantClear(&slot);
  return hr;
}

long Burner::Number(const wchar_t* name, const std::vector<Arg>& args) const {
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(Call(name, args, &r), S_OK) << "call";
  EXPECT_EQ(r.vt, VT_I4);
  // -999 stands in when the result is not VT_I4, so no other union member is read as a number. The
  // EXPECT above has already failed the test.
  long n = r.vt == VT_I4 ? r.lVal : -999;
  VariantClear(&r);
  return n;
}

bool Burner::Flag(const wchar_t* name, const std::vector<Arg>& args) const {
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(Call(name, args, &r), S_OK) << "call";
  EXPECT_EQ(r.vt, VT_BOOL);
  // Only VARIANT_TRUE counts as true. Any other nonzero boolVal reads as false.
  bool b = r.vt == VT_BOOL && r.boolVal == VARIANT_TRUE;
  VariantClear(&r);
  return b;
}

std::wstring Burner::Text(const wchar_t* name, const std::vector<Arg>& args) const {
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(Call(name, args, &r), S_OK) << "call";
  EXPECT_EQ(r.vt, VT_BSTR);
  // A null BSTR, which automation uses for an empty string, gives an empty wstring.
  std::wstring t = r.vt == VT_BSTR && r.bstrVal ? r.bstrVal : L"";
  VariantClear(&r);
  return t;
}

// The result is discarded, but it is still cleared because a method may return a value anyway.
void Burner::Do(const wchar_t* name, const std::vector<Arg>& args) const {
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(Call(name, args, &r), S_OK) << "call";
  VariantClear(&r);
}

HRESULT Burner::Put(const wchar_t* name, long value) const {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  DISPID named = DISPID_PROPERTYPUT;
  // A property put needs exactly one named argument, DISPID_PROPERTYPUT, alongside the value.
  DISPPARAMS params{&v, &named, 1, 1};
  return object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                         nullptr, nullptr, nullptr);
}

std::vector<long> WaitIdle(const Burner& b, int polls) {
  std::vector<long> seen;
  for (int i = 0; i < polls; ++i) {
    long s = b.Number(L"STATE");
    // Only changes are recorded, so polls reading 1,1,1,6,0 give {1,6,0}. The default of 3000
    // polls bounds the wait to about 30 seconds of sleeps.
    if (seen.empty() || seen.back() != s) seen.push_back(s);
    if (s == 0) break;
    Sleep(10);
  }
  return seen;
}

bool WaitForBlocks(const Burner& b, int polls) {
  for (int i = 0; i < polls; ++i) {
    if (b.Number(L"BLOCKSWRITTEN") > 0) return true;
    Sleep(10);
  }
  return false;
}

SettingsFile::SettingsFile(const std::wstring& folder, const std::wstring& text)
    : path_(folder + L"\\mcdbx.ini") {
  // The UTF-16LE byte-order mark comes first. Each character then follows as low byte and high
  // byte, so Š (U+0160) becomes 0x60 0x01.
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    // Each newline becomes CR LF. The length 2 is required because the literal's embedded zero
    // would otherwise end the string.
    if (c == L'\n') bytes.append("\r\0", 2);
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteBytes(path_, bytes);
  // The variable is set only after the whole file is written, so an instance created afterwards
  // reads the complete text.
  SetEnvironmentVariableW(L"MCDBX_INI", path_.c_str());
}

SettingsFile::~SettingsFile() {
  SetEnvironmentVariableW(L"MCDBX_INI", nullptr);
  DeleteFileW(path_.c_str());
}

std::wstring SettingsFile::Read(const wchar_t* section, const wchar_t* key) const {
  wchar_t buf[512] = {};
  // A missing key or file gives an empty string. Values longer than 511 characters are cut off.
  GetPrivateProfileStringW(section, key, L"", buf, 512, path_.c_str());
  return buf;
}

NoSettingsFile::NoSettingsFile() {
  // The path lies in a fresh temporary folder and is never written, so no file exists there.
  SetEnvironmentVariableW(L"MCDBX_INI", (TempFolder() + L"\\none.ini").c_str());
}
NoSettingsFile::~NoSettingsFile() { SetEnvironmentVariableW(L"MCDBX_INI", nullptr); }

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates an existing file. ASSERT_NE in a void function returns early, failing
  // the test.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Empty data skips the write and leaves a zero-length file.
  if (!bytes.empty()) ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

std::string ReadBytes(const std::wstring& path) {
  // Shared read and write access lets a file that is still open for writing be read. A file that
  // cannot be opened reads the same as an empty one.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string out;
  std::string buf(1 << 16, '\0');
  DWORD got = 0;
  while (::ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got > 0)
    out.append(buf.data(), got);
  CloseHandle(h);
  return out;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFolders(const std::wstring& path) {
  // The search starts at index 3 to skip a drive root such as C:\. For C:\a\b it creates C:\a and
  // then C:\a\b. Folders that already exist simply fail to be created again.
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(path.c_str(), nullptr);
}

std::wstring Wide(const std::string& text) {
  // Two passes: the first call returns the length in wide characters, the second fills the string.
  // Empty text gives an empty string.
  int n = MultiByteToWideChar(1250, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(1250, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

namespace {
// Every folder of the run lies under one, removed when the program ends.
struct TempRoot {
  std::wstring path;
  TempRoot() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The process id keeps test programs running at the same time apart. The RemoveTree before
    // creating clears anything an earlier process with the same id left behind.
    path = std::wstring(base) + L"mcdbx_test_" + std::to_wstring(GetCurrentProcessId());
    RemoveTree(path);
    CreateDirectoryW(path.c_str(), nullptr);
  }
  ~TempRoot() { RemoveTree(path); }
};
}  // namespace

std::wstring TempFolder() {
  static TempRoot root;
  // The counter is atomic and pre-incremented, so calls get 1, 2, 3 and so on, and each call gets
  // a folder no other call has used.
  static std::atomic<int> counter{0};
  std::wstring dir = root.path + L"\\" + std::to_wstring(++counter);
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

}  // namespace burner
