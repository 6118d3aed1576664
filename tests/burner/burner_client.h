// The burning control as the program drives it: registered from bin/, created by its
// ProgID, called by member name through IDispatch; with a settings file of simulated
// devices per test and a bounded wait on STATE.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <variant>
#include <vector>

#include "testsupport.h"

namespace burner {

inline constexpr const wchar_t* kProgId = L"MCDBX.MCDBCtl.1";

// Full path of bin\mcdbx.ocx (beside the test program).
std::wstring OcxPath();
// The DLL as this process has loaded it (COM loads the same one).
HMODULE Ocx();
// DllCanUnloadNow of the loaded DLL: true when no object and no lock is left.
bool OcxUnloadable();

// An entry point of a loaded DLL as the function type it has.
template <class F>
F Proc(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

using Arg = std::variant<long, std::wstring>;

class Burner {
 public:
  // A new instance by ProgID; fails the test when it cannot be made.
  static Burner Create();
  explicit Burner(IDispatch* object);  // takes a reference of its own
  Burner(const Burner&) = delete;
  Burner& operator=(const Burner&) = delete;
  Burner(Burner&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  ~Burner();

  // One call by name (method and property get together, as late-bound callers ask).
  HRESULT Call(const wchar_t* name, const std::vector<Arg>& args, VARIANT* result,
               WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET) const;
  long Number(const wchar_t* name, const std::vector<Arg>& args = {}) const;
  bool Flag(const wchar_t* name, const std::vector<Arg>& args = {}) const;
  std::wstring Text(const wchar_t* name, const std::vector<Arg>& args = {}) const;
  void Do(const wchar_t* name, const std::vector<Arg>& args = {}) const;
  // Sets a property to a number.
  HRESULT Put(const wchar_t* name, long value) const;
  IDispatch* get() const { return object_; }

 private:
  IDispatch* object_ = nullptr;
};

// The distinct states seen while polling STATE every 10 ms until it is 0, at most
// `polls` times; the last entry is 0 unless the limit was reached.
std::vector<long> WaitIdle(const Burner& b, int polls = 3000);
// Polls until at least one block is written (an operation held after its first blocks).
bool WaitForBlocks(const Burner& b, int polls = 3000);

// A settings file for the control for the lifetime of the object, named by MCDBX_INI.
// Written as UTF-16 with a byte-order mark, so names may hold any letter.
class SettingsFile {
 public:
  explicit SettingsFile(const std::wstring& folder, const std::wstring& text);
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;
  ~SettingsFile();
  const std::wstring& path() const { return path_; }
  std::wstring Read(const wchar_t* section, const wchar_t* key) const;

 private:
  std::wstring path_;
};

// With no settings file at all (MCDBX_INI names one that does not exist).
class NoSettingsFile {
 public:
  NoSettingsFile();
  ~NoSettingsFile();
};

// Whole-file helpers with wide paths (test names carry Croatian letters).
void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);
bool Exists(const std::wstring& path);
void MakeFolders(const std::wstring& path);
using testsupport::RemoveTree;
std::wstring Wide(const std::string& windows1250);
std::wstring TempFolder();  // a fresh folder, removed at the end of the test program

}  // namespace burner
