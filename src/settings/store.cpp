#include "settings/store.h"

#include <windows.h>

#include "kit/msgbox.h"
#include "kit/owned.h"
#include "kit/text.h"

namespace settings {

namespace {

constexpr const wchar_t* kSection = L"Main";

// The profile functions keep an ANSI file in the machine's ANSI page. Values pass through
// that page unchanged so the file keeps the program's Windows-1250 bytes whatever the page
// is; the file's path is converted as every other path.
std::wstring ValueToProfile(const std::string& bytes) { return kit::WideFrom(bytes, CP_ACP); }

std::string ValueFromProfile(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// The file is opened once before it is written and once before it is read; a failure is
// shown with the system's error number.
bool OpenCheck(bool forWriting) {
  kit::File h(CreateFileW(kit::Wide(IniPath()).c_str(),
                          forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          forWriting ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    DWORD error = GetLastError();
    kit::ShowBox(GetActiveWindow(), "Error opening a file INI. DOS ERROR: " + std::to_string(error),
                 "", MB_OK | MB_SYSTEMMODAL | MB_TOPMOST);
    return false;
  }
  return true;
}

std::string ReadKey(const std::wstring& path, const std::string& key) {
  std::wstring wkey = kit::Wide(key);
  std::wstring buf(1024, L'\0');
  for (;;) {
    DWORD n = GetPrivateProfileStringW(kSection, wkey.c_str(), L"", buf.data(),
                                       static_cast<DWORD>(buf.size()), path.c_str());
    if (n + 1 < buf.size()) {
      buf.resize(n);
      return ValueFromProfile(buf);
    }
    buf.resize(buf.size() * 4);  // values are read back whole, whatever their length
  }
}

void WriteKey(const std::wstring& path, const std::string& key, const std::string& value) {
  WritePrivateProfileStringW(kSection, kit::Wide(key).c_str(), ValueToProfile(value).c_str(),
                             path.c_str());
}

}  // namespace

std::string IniPath() { return ProgramFolder() + "\\Backup.ini"; }

bool IniExists() {
  return GetFileAttributesW(kit::Wide(IniPath()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SaveSettingsFile(const BackupSettings& s) {
  if (!OpenCheck(true)) return false;
  std::wstring path = kit::Wide(IniPath());
  for (const SettingKey& key : SettingKeys()) {
    const std::string& value = FieldOf(s, key);
    if (!key.secret) {
      WriteKey(path, key.name, value);
      continue;
    }
    // A secret that cannot be protected keeps what the file holds rather than going out in
    // the clear or being lost.
    std::string stored = ProtectSecret(value);
    if (value.empty() || !stored.empty()) WriteKey(path, key.name, stored);
  }
  return true;
}

bool LoadSettingsFile(BackupSettings& s) {
  bool opened = OpenCheck(false);
  std::wstring path = kit::Wide(IniPath());
  for (const SettingKey& key : SettingKeys()) {
    std::string& field = FieldOf(s, key);
    field = opened ? ReadKey(path, key.name) : std::string();
    std::string plain;
    if (key.secret && UnprotectSecret(field, plain)) field = plain;
  }
  return opened;
}

std::string ReadIniKey(const std::string& key) { return ReadKey(kit::Wide(IniPath()), key); }

void WriteIniKey(const std::string& key, const std::string& value) {
  WriteKey(kit::Wide(IniPath()), key, value);
}

}  // namespace settings
