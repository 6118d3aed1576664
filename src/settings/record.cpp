/*
 * Holds the process-wide settings record and state, ties each Backup.ini key to its field, and
 * finds the program's folder and the current folder as Windows-1250 text. SettingKeys builds its
 * table once: fifty Dir keys reached by index, then the named keys reached by member pointer.
 * FieldOf resolves either kind. ProgramFolder returns the test override when one is set, else the
 * executable's folder; both folder lookups go through FolderName.
 */
#include "record.h"

#include <windows.h>

#include "kit/text.h"

namespace settings {

const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = [] {
    using S = BackupSettings;
    std::vector<SettingKey> k;
    // Dir1 gets index 0, and so on up to Dir50 with index 49.
    for (int i = 0; i < 50; ++i) k.push_back({"Dir" + std::to_string(i + 1), nullptr, i});
    const std::pair<const char*, std::string S::*> named[] = {
        {"Odrediste", &S::Odrediste},     {"Nazivbck", &S::Nazivbck},
        {"Brisistari", &S::Brisistari},   {"Brisidani", &S::Brisidani},
        {"BrisiGD", &S::BrisiGD},         {"BrisiGDkoliko", &S::BrisiGDkoliko},
        {"Brisiext", &S::Brisiext},       {"Brisidir", &S::Brisidir},
        {"Mailserver", &S::Mailserver},   {"MailPort", &S::MailPort},
        {"MailUser", &S::MailUser},       {"MailPass", &S::MailPass},
        {"From", &S::From},               {"To", &S::To},
        {"Subject", &S::Subject},         {"Saljimail", &S::Saljimail},
        {"Saljigreske", &S::Saljigreske}, {"AutoBackup", &S::AutoBackup},
        {"Sati", &S::Sati},               {"Minute", &S::Minute},
        {"Pokreni", &S::Pokreni},         {"PakirajSifra", &S::PakirajSifra},
        {"Kopiranje", &S::Kopiranje},     {"Gasenje", &S::Gasenje},
        {"ZapisOK", &S::ZapisOK},         {"MemStick", &S::MemStick},
        {"CDR", &S::CDR},                 {"SnimiCD", &S::SnimiCD},
        {"Trelvanka", &S::Trelvanka},     {"Rarpath", &S::Rarpath},
        {"Ladica", &S::Ladica},           {"SifraArhive", &S::SifraArhive},
    };
    for (const auto& [name, field] : named) {
      std::string n = name;
      // Only MailPass and SifraArhive are marked secret.
      k.push_back({n, field, -1, n == "MailPass" || n == "SifraArhive"});
    }
    return k;
  }();
  return keys;
}

std::string& FieldOf(BackupSettings& s, const SettingKey& key) {
  // A key without a member pointer is a Dir key, so its dirIndex must lie in 0..49.
  return key.field ? s.*(key.field) : s.Dir[static_cast<size_t>(key.dirIndex)];
}

const std::string& FieldOf(const BackupSettings& s, const SettingKey& key) {
  return key.field ? s.*(key.field) : s.Dir[static_cast<size_t>(key.dirIndex)];
}

BackupSettings& Settings() {
  static BackupSettings settings;
  return settings;
}

ProgramState& State() {
  static ProgramState state;
  return state;
}

namespace {
std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}
// A folder the system names, in Windows-1250: by its short form when its own name has no
// Windows-1250 form (the run's work files must go to this very folder, not to a look-alike
// one), else with "?", which names no folder at all.
std::string FolderName(const std::wstring& folder) {
  std::string out;
  if (kit::NarrowName(folder, out)) return out;
  // The buffer starts at the folder's length plus one. When GetShortPathNameW returns more than
  // that, the value is the size it needs, so the buffer grows and the call is made again.
  std::wstring shortName(folder.size() + 1, L'\0');
  DWORD n = GetShortPathNameW(folder.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
  if (n > shortName.size()) {
    shortName.resize(n);
    n = GetShortPathNameW(folder.c_str(), shortName.data(), n);
  }
  std::string narrowed;
  // Zero means failure, and a value not below the buffer size means the buffer was still too
  // small. If the short form does not narrow either, out is returned as NarrowName left it.
  if (n > 0 && n < shortName.size() && kit::NarrowName(std::wstring_view(shortName.data(), n), narrowed))
    return narrowed;
  return out;
}

}  // namespace

void UseProgramFolder(const std::string& folder) { ProgramFolderOverride() = folder; }

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    // A truncated name returns the buffer size, so the buffer doubles, 260 to 520 and so on, until
    // the name fits.
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  size_t slash = buf.find_last_of(L"\\/");
  // A path without any slash gives an empty folder.
  return FolderName(slash == std::wstring::npos ? std::wstring() : buf.substr(0, slash));
}

std::string CurrentFolder() {
  // Called with 0, it returns the size needed including the terminator; the second call returns
  // the length without it.
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring buf(n, L'\0');
  n = GetCurrentDirectoryW(n, buf.data());
  buf.resize(n);
  while (buf.size() > 3 && (buf.back() == L'\\' || buf.back() == L'/')) buf.pop_back();
  return FolderName(buf);
}

}  // namespace settings
