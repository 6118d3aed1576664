#include "settings/store.h"

#include <windows.h>

#include "kit/owned.h"
#include "kit/text.h"

namespace settings {

namespace {

constexpr const wchar_t* kSection = L"Main";

// The profile functions keep an ANSI file in the machine's ANSI page. Values pass through
// that page unchanged so the file keeps the program's Windows-1250 bytes whatever the page
// is; the file's path is converted as every other path.
std::wstring ValueToProfile(const std::string& bytes) { return kit::WideFrom(bytes, CP_ACP); }

std::string ValueFromProfile(const std::wstring& text) { return kit::NarrowTo(text, CP_ACP); }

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

bool WriteKey(const std::wstring& path, const std::string& key, const std::string& value) {
  return WritePrivateProfileStringW(kSection, kit::Wide(key).c_str(),
                                    ValueToProfile(value).c_str(), path.c_str()) != FALSE;
}

// The profile functions read a file they cannot open as if every key were missing, so the
// file is opened first. The handle is held while the keys are read: no program can then
// take the file for itself half-way through.
class FileGuard {
 public:
  explicit FileGuard(const std::wstring& path)
      : h_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
        error_(h_ ? 0 : GetLastError()) {}

  bool opened() const { return static_cast<bool>(h_); }
  bool missing() const { return error_ == ERROR_FILE_NOT_FOUND || error_ == ERROR_PATH_NOT_FOUND; }
  unsigned long error() const { return error_; }

 private:
  kit::File h_;
  unsigned long error_;
};

// What this instance knows of its file: the text of every key as it last read or wrote
// it, and the value it then held for the key.
struct View {
  std::string path;
  bool known = false;
  BackupSettings raw;
  BackupSettings held;
  bool loadFailed = false;
  std::vector<UnreadableSecret> unreadable;
  std::vector<std::string> emptied;  // keys another instance emptied, as the last load saw
};

View& ViewOf(const std::string& path) {
  static View view;
  if (view.path != path) view = View{path};
  return view;
}

void ReadAll(const std::wstring& path, BackupSettings& raw) {
  for (const SettingKey& key : SettingKeys()) FieldOf(raw, key) = ReadKey(path, key.name);
}

// The text a save writes for a key this instance changed (or that nobody else did).
bool TextToWrite(const SettingKey& key, const std::string& mine, std::string& text) {
  if (!key.secret || mine.empty()) {
    text = mine;
    return true;
  }
  // A secret that cannot be protected keeps what the file holds rather than going out in
  // the clear or being lost.
  text = ProtectSecret(mine);
  return !text.empty();
}

}  // namespace

std::string IniPath() { return ProgramFolder() + "\\Backup.ini"; }

bool IniExists() {
  return GetFileAttributesW(kit::Wide(IniPath()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

IniResult SaveSettingsFile(const BackupSettings& s) {
  std::wstring path = kit::Wide(IniPath());
  View& view = ViewOf(IniPath());
  BackupSettings now;
  bool creating = false;
  {
    FileGuard guard(path);
    if (!guard.opened() && !guard.missing()) return {IniResult::CannotRead, guard.error()};
    creating = !guard.opened();
    if (!creating && !view.known) return {IniResult::NotLoaded, 0};
    if (!creating) ReadAll(path, now);
  }
  for (const SettingKey& key : SettingKeys()) {
    const std::string& mine = FieldOf(s, key);
    std::string text;
    if (!creating) {
      bool changedHere = mine != FieldOf(view.held, key);
      bool changedThere = FieldOf(now, key) != FieldOf(view.raw, key);
      if (!changedHere && changedThere) continue;  // another instance's value stays
      std::string plain;
      if (key.secret && !changedHere &&
          UnprotectSecret(FieldOf(now, key), plain) != SecretText::Plain)
        continue;  // a protected block stands as it is, even one this computer cannot read
    }
    if (!TextToWrite(key, mine, text)) continue;
    // Under Wine every profile write rewrites the whole file: a key that already holds
    // the text is left alone (an empty one may be missing, so it is written).
    bool same = !creating && !text.empty() && FieldOf(now, key) == text;
    if (!same && !WriteKey(path, key.name, text)) return {IniResult::CannotWrite, GetLastError()};
    FieldOf(view.raw, key) = text;
    FieldOf(view.held, key) = mine;
  }
  if (creating) view.known = true;
  return {};
}

IniResult LoadSettingsFile(BackupSettings& s) {
  std::wstring path = kit::Wide(IniPath());
  View& view = ViewOf(IniPath());
  BackupSettings raw;
  {
    FileGuard guard(path);
    if (!guard.opened()) {
      if (guard.missing()) return {IniResult::Missing, guard.error()};
      view.loadFailed = true;
      return {IniResult::CannotRead, guard.error()};
    }
    ReadAll(path, raw);
  }
  view.unreadable.clear();
  view.emptied.clear();
  for (const SettingKey& key : SettingKeys()) {
    if (view.known && FieldOf(raw, key).empty() && !FieldOf(view.raw, key).empty())
      view.emptied.push_back(key.name);
  }
  for (const SettingKey& key : SettingKeys()) {
    std::string& field = FieldOf(s, key);
    field = FieldOf(raw, key);
    if (!key.secret) continue;
    std::string plain;
    unsigned long error = 0;
    switch (UnprotectSecret(field, plain, &error)) {
      case SecretText::Plain: break;
      case SecretText::Protected: field = plain; break;
      case SecretText::Unreadable:
        // Held as empty for use; the file keeps its value until a new password is given.
        view.unreadable.push_back({key.name, field, error});
        field.clear();
        break;
    }
  }
  view.raw = raw;
  view.held = s;
  view.known = true;
  view.loadFailed = false;
  return {};
}

void SetHeldValues(const BackupSettings& held) { ViewOf(IniPath()).held = held; }

bool LoadFailed() { return ViewOf(IniPath()).loadFailed; }

bool EmptiedElsewhere(const std::string& key) {
  for (const std::string& k : ViewOf(IniPath()).emptied)
    if (k == key) return true;
  return false;
}

const std::vector<UnreadableSecret>& UnreadableSecrets() { return ViewOf(IniPath()).unreadable; }

std::string ReadIniKey(const std::string& key) { return ReadKey(kit::Wide(IniPath()), key); }

void WriteIniKey(const std::string& key, const std::string& value) {
  WriteKey(kit::Wide(IniPath()), key, value);
}

}  // namespace settings
