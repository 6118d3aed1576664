#include "settings/backup_name.h"

#include <vector>

#include "kit/text.h"
#include "settings/helpers.h"

namespace settings {

namespace {

// The folder and file names of a path, split at either slash.
std::vector<std::string> PathSegments(const std::string& path) {
  std::vector<std::string> segments(1);
  for (char c : path) {
    if (c == '\\' || c == '/')
      segments.emplace_back();
    else
      segments.back() += c;
  }
  return segments;
}

// "..", and any segment of dots and blanks only: Windows drops a segment's trailing dots
// and blanks, so "... " climbs as ".." does.
bool Climbs(const std::string& segment) {
  return segment.find('.') != std::string::npos && segment.find_first_not_of(". ") == std::string::npos;
}

bool LeavesFolder(const std::string& name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return true;  // a root
  if (name.find(':') != std::string::npos) return true;                  // a drive (or a stream)
  for (const std::string& segment : PathSegments(name))
    if (Climbs(segment)) return true;
  return false;
}

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-COM9, LPT1-LPT9: with any extension and with the
// blanks and dots Windows drops, the name opens the device (the console), not a file.
bool DeviceName(const std::string& segment) {
  const std::string whole = kit::TrimRight(segment, ". ");
  const std::string stem = kit::Upper(kit::TrimRight(whole.substr(0, whole.find('.')), " "));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (stem == device) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
         stem[3] <= '9';
}

// A character no file name holds, a device name, a segment left empty (a name ending in
// "\", "a\\b", blanks only), or a folder part ending in a dot or a blank: the long-path
// form keeps those while cmd and the archiver drop them, so one name would be two folders.
bool NotAFileName(const std::string& name) {
  for (unsigned char c : name)
    if (c < 0x20 || std::string_view("\"<>|*?").find(static_cast<char>(c)) != std::string_view::npos) return true;
  const std::vector<std::string> segments = PathSegments(name);
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& segment = segments[i];
    if (DeviceName(segment) || segment.find_first_not_of(". ") == std::string::npos) return true;
    if (i + 1 < segments.size() && (segment.back() == '.' || segment.back() == ' ')) return true;
  }
  return false;
}

// Every name the run makes from `folder` + "\" + `name`: each folder segment, the last
// segment with the longest ending, the whole path with it.
bool TooLong(const std::string& folder, const std::string& name) {
  if (folder.size() + 1 + name.size() + kLongestEnding.size() > kLongestPath) return true;
  const std::vector<std::string> segments = PathSegments(name);
  for (const std::string& segment : segments)
    if (segment.size() > kLongestPart) return true;
  return segments.back().size() + kLongestEnding.size() > kLongestPart;
}

std::string Problem(const std::string& folder, const std::string& name) {
  if (LeavesFolder(name)) return "Naziv backupa " + ShownPath(name) + " izlazi iz odredišta.";
  if (NotAFileName(name)) return "Naziv backupa " + ShownPath(name) + " nije ispravan naziv datoteke.";
  if (TooLong(folder, name)) return ArchiveNotHandedOver(folder + "\\" + name + ".rar", kPathTooLong);
  return {};
}

// The name's last segment when it passes the rule on its own, else "Backup".
std::string ShortName(const std::string& folder, const std::string& name) {
  const std::string last = kit::Trim(PathSegments(name).back());
  return Problem(folder, last).empty() ? last : "Backup";
}

}  // namespace

BackupNames BackupNamesOf(const std::string& targetText, const std::string& nameText) {
  const std::string folder = DDMMGG(kit::Trim(targetText));
  const std::string name = DDMMGG(kit::Trim(nameText));
  BackupNames n{folder + "\\" + name, Problem(folder, name), folder + "\\" + ShortName(folder, name)};
  if (!n.problem.empty()) n.base = n.shortBase;
  return n;
}

std::string ShownPath(const std::string& path) {
  constexpr size_t kHead = 120, kTail = 60;
  if (path.size() <= kHead + kTail + 3) return path;
  return path.substr(0, kHead) + "..." + path.substr(path.size() - kTail);
}

std::string ArchiveNotHandedOver(const std::string& archive, std::string_view why) {
  return "Arhiva " + ShownPath(archive) + " se ne može predati arhiveru (" + std::string(why) + ").";
}

}  // namespace settings
