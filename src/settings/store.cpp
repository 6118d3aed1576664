#include "settings/store.h"

#include <windows.h>

#include "kit/owned.h"
#include "kit/text.h"
#include "settings/ini_text.h"

namespace settings {

namespace {

constexpr const wchar_t* kSection = L"Main";

std::string ReadKey(const std::wstring& path, IniText& text, const std::string& key,
                    std::wstring* lost = nullptr) {
  std::wstring wkey = kit::Wide(key);
  std::wstring buf(1024, L'\0');
  for (;;) {
    DWORD n = GetPrivateProfileStringW(kSection, wkey.c_str(), L"", buf.data(),
                                       static_cast<DWORD>(buf.size()), path.c_str());
    if (n + 1 < buf.size()) {
      buf.resize(n);
      return text.FromProfile(buf, lost);
    }
    buf.resize(buf.size() * 4);  // values are read back whole, whatever their length
  }
}

bool WriteKey(const std::wstring& path, const IniText& text, const std::string& key,
              const std::string& value) {
  return WritePrivateProfileStringW(kSection, kit::Wide(key).c_str(), text.ToProfile(value).c_str(),
                                    path.c_str()) != FALSE;
}

// The profile functions read a file they cannot open as if every key were missing, so the
// file is opened first. The handle is held while the keys are read: no program can then
// take the file for itself half-way through.
class FileGuard {
 public:
  explicit FileGuard(const std::wstring& path)
      : h_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
        error_(h_ ? 0 : GetLastError()) {
    DWORD got = 0;
    if (h_ && ReadFile(h_.get(), start_, sizeof start_, &got, nullptr)) got_ = got;
  }

  bool opened() const { return static_cast<bool>(h_); }
  bool missing() const { return error_ == ERROR_FILE_NOT_FOUND || error_ == ERROR_PATH_NOT_FOUND; }
  unsigned long error() const { return error_; }
  // The file's encoding, by its first bytes.
  bool unicode() const { return IniText::OfStart(start_, got_).unicode(); }

 private:
  kit::File h_;
  unsigned long error_;
  unsigned char start_[3] = {};
  unsigned long got_ = 0;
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
  unsigned long loadError = 0;
  IniText text;                       // how the file's values are read and written
  std::vector<ForeignLetters> foreign;
};

// The view's codec for a file of that encoding: one that turned Unicode or back starts anew.
IniText& TextOf(View& view, bool unicode) {
  if (view.text.unicode() != unicode) view.text = IniText(unicode);
  return view.text;
}

View& ViewOf(const std::string& path) {
  static View view;
  if (view.path != path) view = View{path};
  return view;
}

void ReadAll(const std::wstring& path, IniText& text, BackupSettings& raw,
             std::vector<ForeignLetters>* foreign = nullptr) {
  for (const SettingKey& key : SettingKeys()) {
    std::wstring lost;
    std::string& field = FieldOf(raw, key);
    field = ReadKey(path, text, key.name, &lost);
    if (!lost.empty() && foreign) foreign->push_back({key.name, field, lost});
  }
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
    // The profile functions make a new file in ANSI.
    IniText& text = TextOf(view, !creating && guard.unicode());
    if (!creating) ReadAll(path, text, now);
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
    if (!same && !WriteKey(path, view.text, key.name, text)) return {IniResult::CannotWrite, GetLastError()};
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
      view.loadError = guard.error();
      return {IniResult::CannotRead, guard.error()};
    }
    view.foreign.clear();
    ReadAll(path, TextOf(view, guard.unicode()), raw, &view.foreign);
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
  view.loadError = 0;
  return {};
}

void SetHeldValues(const BackupSettings& held) { ViewOf(IniPath()).held = held; }

bool LoadFailed() { return ViewOf(IniPath()).loadFailed; }

unsigned long LoadError() { return ViewOf(IniPath()).loadError; }

const std::vector<ForeignLetters>& ForeignLetterValues() { return ViewOf(IniPath()).foreign; }

bool EmptiedElsewhere(const std::string& key) {
  for (const std::string& k : ViewOf(IniPath()).emptied)
    if (k == key) return true;
  return false;
}

const std::vector<UnreadableSecret>& UnreadableSecrets() { return ViewOf(IniPath()).unreadable; }

std::string ReadIniKey(const std::string& key) {
  std::wstring path = kit::Wide(IniPath());
  IniText text = IniText::Of(path);
  return ReadKey(path, text, key);
}

void WriteIniKey(const std::string& key, const std::string& value) {
  std::wstring path = kit::Wide(IniPath());
  WriteKey(path, IniText::Of(path), key, value);
}

}  // namespace settings
