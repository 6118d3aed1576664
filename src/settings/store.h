// Backup.ini: the file side of the settings store.
#pragma once
#include <string>
#include <vector>

#include "settings/record.h"

namespace settings {

// Backup.ini in the program's folder.
std::string IniPath();
bool IniExists();

// What became of a load or a save of the file.
struct IniResult {
  enum Problem {
    None,
    Missing,      // load: there is no file; nothing was read
    CannotRead,   // the file is there but cannot be opened (another program holds it)
    CannotWrite,  // save: a key could not be written
    NotLoaded,    // save: refused, no load of this file has succeeded yet
  };
  Problem problem = None;
  unsigned long error = 0;  // the system's error number of CannotRead and CannotWrite
  explicit operator bool() const { return problem == None; }
};

// Reads every key into its field (missing keys give ""), secrets back in plain text, and
// keeps what it read as this instance's view of the file. A file that is missing or cannot
// be opened leaves `s` as it is.
IniResult LoadSettingsFile(BackupSettings& s);

// Writes the record into section Main, key by key in the order a save writes them, secrets
// protected. A new file gets every key. Otherwise the file is read first and a key that
// this instance did not change since its load while another instance saved a new value
// keeps that value; a protected secret that this instance did not change is left as it
// stands (an unreadable one included). Nothing is written while the file exists but no
// load of it has succeeded, or when it cannot be opened.
IniResult SaveSettingsFile(const BackupSettings& s);

// The values this instance holds for the file after a load, as its controls show them:
// what a save compares with to tell the keys this instance changed. Until it is given, the
// values of the load itself count.
void SetHeldValues(const BackupSettings& held);

// True from a load that could not open the file until a load succeeds; the system's error
// number of that load (0 while none failed).
bool LoadFailed();
unsigned long LoadError();

// A value of the last load (of a Unicode file) with letters Windows-1250 lacks: the record
// holds it with "?" in their place, the file keeps it as it stands.
struct ForeignLetters {
  std::string key;
  std::string shown;     // the value as the record holds it
  std::wstring letters;  // the letters, each once
};
const std::vector<ForeignLetters>& ForeignLetterValues();

// The last load read the key empty where this instance last read or wrote a text: another
// instance emptied it meanwhile.
bool EmptiedElsewhere(const std::string& key);

// A secret of the last load that is a protected block but did not unprotect.
struct UnreadableSecret {
  std::string key;
  std::string stored;       // its text in the file
  unsigned long error = 0;  // why, as the system says
};
const std::vector<UnreadableSecret>& UnreadableSecrets();

// One key of section Main, read straight from the file ("" when missing).
std::string ReadIniKey(const std::string& key);
void WriteIniKey(const std::string& key, const std::string& value);

// Machine-scope protection of a secret as Base64 text, and back.
std::string ProtectSecret(const std::string& plain);
enum class SecretText {
  Plain,       // not a protected block: a plain password of an older file or a hand edit
  Protected,   // a protected block that unprotected into `plain`
  Unreadable,  // a protected block that does not unprotect here (`error` says why)
};
SecretText UnprotectSecret(const std::string& stored, std::string& plain,
                           unsigned long* error = nullptr);

}  // namespace settings
