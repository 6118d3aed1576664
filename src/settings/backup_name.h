// The one rule for the names a run makes from the target folder and the name pattern
// (Nazivbck): the archive, the report, the image and the kept names beside them stay inside
// the target and are names a file system takes, or the name is refused and the run's files
// take a short name of the target folder itself. The run and the test mail both use it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace settings {

struct BackupNames {
  // Target + "\" + name with the date patterns expanded, without an extension. When the
  // name cannot be used it is `shortBase`, so the run's report and refusal stay inside the
  // target.
  std::string base;
  // Why the name cannot be used ("" when it can): it leaves the target folder (a folder
  // part "..", a drive, a root), it is no file name (a character no file name holds, a
  // device name, an empty last part), or a name made from it is longer than a file name or
  // a path can be.
  std::string problem;
  // Target + "\" + the name's last part when that passes this rule alone, else "Backup";
  // also where the report goes when the file system refuses the report's path.
  std::string shortBase;
};

BackupNames BackupNamesOf(const std::string& targetText, const std::string& nameText);

// A path as a message names it: whole, or its beginning and end when it is too long to read.
std::string ShownPath(const std::string& path);

// "Arhiva X se ne može predati arhiveru (why)." with X shown as ShownPath does.
std::string ArchiveNotHandedOver(const std::string& archive, std::string_view why);
inline constexpr std::string_view kPathTooLong = "putanja je preduga";

// Longest whole path the program's own calls take (the long form's limit).
inline constexpr size_t kLongestPath = 32000;
// Longest name of one folder or file.
inline constexpr size_t kLongestPart = 255;
// The longest ending a run puts after the base: a kept report of the day's earlier run with
// its free number (the kept names count up to -999; one digit more is room to spare). The
// others (".rar", ".html.ooo", ".iso", kept ".rar"/".zip") are shorter.
inline constexpr std::string_view kLongestEnding = ".ranije-DDMMGG-hhmmss-9999.html";

// How many decimal digits `n` takes: the name makers check their endings against
// kLongestEnding with it.
constexpr size_t Digits(int n) {
  size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

}  // namespace settings
