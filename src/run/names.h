// The run's own file names: the target folder and the name pattern made into the path of
// the archive, the report and the image, and why a typed name cannot be used. Internal to
// src/run.
#pragma once
#include <string>

namespace run {

struct RunNames {
  // Target + "\" + name with the date patterns expanded, without an extension. When the
  // name cannot be used it is a name of the target folder itself (the name's last part,
  // or "Backup"), so the run's report and refusal stay inside the target.
  std::string base;
  // Why the name cannot be used ("" when it can): it leaves the target folder (a folder
  // part "..", a drive, a root) or a part of it is longer than a file name can be.
  std::string problem;
  // The name of the target folder itself that `base` becomes when the name cannot be used;
  // also where the report goes when the file system refuses the report's path.
  std::string shortBase;
};

RunNames NamesOf(const std::string& targetText, const std::string& nameText);

// A path as a message names it: whole, or its beginning and end when it is too long to read.
std::string Shown(const std::string& path);

// Longest whole path the program's own calls take (the long form's limit, with room for
// the extensions and kept names the run adds).
inline constexpr size_t kLongestPath = 32000;
// Longest name of one folder or file.
inline constexpr size_t kLongestPart = 255;

}  // namespace run
