// The settings record, the program-wide state and where the program's own files lie.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/clock.h"

namespace settings {

// One text field per key of section Main of Backup.ini, named by the key.
struct BackupSettings {
  std::array<std::string, 50> Dir;  // Dir1 .. Dir50
  std::string Odrediste = "C:\\BACKUP";
  std::string Nazivbck = "Backup_DDMMGG";
  std::string Brisistari = "N";
  std::string Brisidani = "30";
  std::string BrisiGD = "N";
  std::string BrisiGDkoliko = "0";
  std::string Brisiext = "fax,tif,gif,pdf,grp,txt,dcx,jpg";
  std::string Brisidir = "temp";
  std::string Mailserver;
  std::string MailPort;
  std::string MailUser;
  std::string MailPass;  // plain text in memory, protected in the file
  std::string From;
  std::string To;
  std::string Subject = "FIRMA: Backup podataka DD.MM.GGGG";
  std::string Saljimail = "N";
  std::string Saljigreske = "N";
  std::string AutoBackup = "N";
  std::string Sati = "04";
  std::string Minute = "00";
  std::string Pokreni;
  std::string PakirajSifra;
  std::string Kopiranje = "N";
  std::string Gasenje = "N";
  std::string ZapisOK = "N";
  std::string MemStick = "N";
  std::string CDR = "0";
  std::string SnimiCD = "N";
  std::string Trelvanka;
  std::string Rarpath;
  std::string Ladica = "D";
  std::string SifraArhive;  // plain text in memory, protected in the file
};

// A key of the file and its field; `secret` keys are stored protected.
struct SettingKey {
  std::string name;
  std::string BackupSettings::*field = nullptr;  // null for Dir1..Dir50
  int dirIndex = -1;                             // 0..49 for Dir1..Dir50
  bool secret = false;
};
// The 82 keys in the order a save writes them.
const std::vector<SettingKey>& SettingKeys();
std::string& FieldOf(BackupSettings& s, const SettingKey& key);
const std::string& FieldOf(const BackupSettings& s, const SettingKey& key);

// The include flag of a scanned file: one byte that reads and compares as "D" or "N".
class YesNoFlag {
 public:
  YesNoFlag() = default;
  YesNoFlag(bool yes) : yes_(yes) {}
  YesNoFlag(std::string_view text) : yes_(text == "D") {}
  YesNoFlag(const std::string& text) : YesNoFlag(std::string_view(text)) {}
  YesNoFlag(const char* text) : YesNoFlag(std::string_view(text)) {}
  bool yes() const { return yes_; }
  const char* text() const { return yes_ ? "D" : "N"; }
  operator std::string() const { return text(); }
  friend bool operator==(YesNoFlag a, std::string_view b) { return b == a.text(); }
  friend bool operator==(YesNoFlag a, const std::string& b) { return b == a.text(); }
  friend bool operator==(YesNoFlag a, const char* b) { return std::string_view(b) == a.text(); }
  friend bool operator==(YesNoFlag a, YesNoFlag b) { return a.yes_ == b.yes_; }

 private:
  bool yes_ = true;
};

// One file of the scan: full path, size, last-write time, attributes and the include flag.
// A run holds a million of these, so everything but the path is a number; the texts of
// the directory listing come from the accessors.
struct FileEntry {
  std::string path;
  long long size = 0;
  uint64_t lastWrite = 0;   // FILETIME of the last write (UTC) as one number
  uint32_t attributes = 0;  // FILE_ATTRIBUTE_* bits
  YesNoFlag include;        // "D" when made; the exclusion rules set "N"

  // Local date and time of the last write.
  kit::DateTime Modified() const;
  std::string Date() const;  // "dd.mm.yy"
  std::string Time() const;  // "hh:mm:ss"
  // Attribute letters as a directory listing shows them ("R", "H", "S", "A" in that order).
  std::string AttributeText() const;
};

// The program-wide state, set once at start.
struct ProgramState {
  std::string cVersion = "1.83";
  std::vector<FileEntry> aFileList;
  bool lHiddenInTray = false;
  std::string cServerSize;
  bool lBurnerReady = false;
  int nBurnerDevice = 0;
  // START, AUTOSTART or HIDE: nobody watches, so every box of the program closes by
  // itself. The program's one record of it, set from the command-line word.
  bool lUnattended = false;
};

// The record and state the process holds from start to exit.
BackupSettings& Settings();
ProgramState& State();

// Folder of the running program file, without a trailing backslash.
std::string ProgramFolder();
// Tests lay out a program folder of their own; "" goes back to the program file's folder.
void UseProgramFolder(const std::string& folder);
// The process's current folder, without a trailing backslash.
std::string CurrentFolder();

}  // namespace settings
