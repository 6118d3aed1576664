// Backup.ini: the file side of the settings store.
#pragma once
#include <string>

#include "settings/record.h"

namespace settings {

// Backup.ini in the program's folder.
std::string IniPath();
bool IniExists();

// Writes all 82 keys into section Main in the order a save writes them, secrets protected. False (after the
// "Error opening a file INI" box) when the file cannot be opened.
bool SaveSettingsFile(const BackupSettings& s);
// Reads every key into its field (missing keys give ""), secrets back in plain text. When
// the file cannot be opened, shows the box, sets every field to "" and returns false.
bool LoadSettingsFile(BackupSettings& s);

// One key of section Main, read straight from the file ("" when missing).
std::string ReadIniKey(const std::string& key);
void WriteIniKey(const std::string& key, const std::string& value);

// Machine-scope protection of a secret as Base64 text, and back. Unprotect returns false for
// text that is not a protected block (a plain password from an older file).
std::string ProtectSecret(const std::string& plain);
bool UnprotectSecret(const std::string& stored, std::string& plain);

}  // namespace settings
