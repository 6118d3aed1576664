/*
 * Upper-cases text byte by byte, finds the run's own files and folders inside a source folder, and
 * applies the exclusion rules to scanned paths. FolderKey gives one key per folder however it is
 * typed, and WalkPrefix turns that key into the upper-cased text the walk writes for paths below a
 * source. OwnEntries matches walk paths against those prefixes and exact file names.
 * ExclusionRules keeps one upper-case buffer that each Excludes call overwrites.
 */
#include "run/scan_rules.h"

#include <windows.h>

#include <array>

#include "kit/files.h"
#include "kit/text.h"
#include "run/names.h"
#include "run/stages.h"
#include "settings/helpers.h"

namespace run::data {

namespace {

const std::array<char, 256>& UpperMap() {
  // Built on first use: each byte maps to kit::Upper of its one-character string, and a byte whose
  // upper form is not one character maps to itself.
  static const std::array<char, 256> map = [] {
    std::array<char, 256> t{};
    t[0] = 0;
    for (int c = 1; c < 256; ++c) {
      std::string one = kit::Upper(std::string(1, static_cast<char>(c)));
      t[c] = one.size() == 1 ? one[0] : static_cast<char>(c);
    }
    return t;
  }();
  return map;
}

// The files of the program folder that the run itself writes, besides the work files.
constexpr const char* kRunLogs[] = {"backup.log", "OLDbackup.log", "Snimanje.log", "OLDSnimanje.log"};

// The whole path of an existing or typed folder, upper-cased, without a closing "\" (a
// drive's root keeps it): "." and "..", a second backslash and short names as the file
// system resolves them, so that one folder has one key however it is written.
std::string FolderKey(const std::string& folder) {
  const std::wstring typed = kit::Wide(kit::Trim(folder));
  // A size of 0 asks for the needed length, terminator included; on failure the trimmed,
  // upper-cased text is the key.
  std::wstring full(GetFullPathNameW(typed.c_str(), 0, nullptr, nullptr), L'\0');
  if (full.empty()) return kit::Upper(kit::Trim(folder));
  full.resize(GetFullPathNameW(typed.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  // The long form exists only for a path on disk; a typed folder that does not exist keeps its
  // full path.
  std::wstring longer(GetLongPathNameW(full.c_str(), nullptr, 0), L'\0');
  if (!longer.empty()) {
    const DWORD n = GetLongPathNameW(full.c_str(), longer.data(), static_cast<DWORD>(longer.size()));
    if (n > 0 && n < longer.size()) full.assign(longer.data(), n);
  }
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  return kit::Upper(kit::Narrow(full));
}

// The walk's text for the folder `key` when it lies in (or is) the source folder `sourceKey`
// walked as `source`: the source's text, "\", the folders between, "\". False when it does
// not lie there.
bool WalkPrefix(const std::string& key, const std::string& sourceKey, const std::string& source, std::string& prefix) {
  std::string rest;
  // Example: source "c:\data" with key "C:\DATA" and folder key "C:\DATA\PROG" gives rest "PROG"
  // and prefix "C:\DATA\PROG\".
  if (key == sourceKey) {
    rest = "";
  } else if (sourceKey.back() == '\\' && key.starts_with(sourceKey)) {
    rest = key.substr(sourceKey.size());
  } else if (key.size() > sourceKey.size() && key.starts_with(sourceKey) && key[sourceKey.size()] == '\\') {
    rest = key.substr(sourceKey.size() + 1);
  } else {
    return false;
  }
  prefix = kit::Upper(source) + "\\" + rest + (rest.empty() ? "" : "\\");
  return true;
}

bool Existing(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(kit::LongPath(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::vector<OwnFolder> RunFolders(const RunInputs& in) {
  const std::string target = kit::Trim(in.targetText);
  // In copy mode only the copy target counts. In archive mode the expanded target, the folder of
  // the names' base and backup.tmp in the program folder count.
  if (in.settings.Kopiranje != "N") {
    if (target.empty()) return {};
    return {{target, "odredište kopiranja"}};
  }
  std::vector<OwnFolder> folders;
  const std::string expanded = settings::DDMMGG(target);
  if (!expanded.empty()) {
    folders.push_back({expanded, "odredište backupa"});
    const std::string base = NamesOf(in.targetText, in.nameText).base;
    folders.push_back({base.substr(0, base.rfind('\\')), "odredište backupa"});
  }
  folders.push_back({in.programFolder + "\\backup.tmp", "zamjensko odredište backupa"});
  return folders;
}

OwnEntries::OwnEntries(const RunInputs& in, const std::string& sourceFolder) {
  if (kit::Trim(sourceFolder).empty()) return;
  const std::string sourceKey = FolderKey(sourceFolder);
  std::string prefix;
  // The program folder is not left out whole: only its work files and logs are, as exact paths.
  if (WalkPrefix(FolderKey(in.programFolder), sourceKey, sourceFolder, prefix)) {
    for (const WorkFile& f : kWorkFiles) files_.push_back(prefix + kit::Upper(f.name));
    for (const char* log : kRunLogs) files_.push_back(prefix + kit::Upper(log));
  }
  for (const OwnFolder& f : RunFolders(in)) {
    if (!Existing(f.path) || !WalkPrefix(FolderKey(f.path), sourceKey, sourceFolder, prefix)) continue;
    // A folder inside one already left out goes with it.
    bool inside = false;
    for (const std::string& p : prefixes_) inside = inside || prefix.starts_with(p);
    if (inside) continue;
    prefixes_.push_back(prefix);
    folders_.push_back(f);
  }
}

// The path must already be upper-cased as the walk writes it: a folder prefix or an exact file
// name matches.
bool OwnEntries::Holds(std::string_view upperPath) const {
  for (const std::string& p : prefixes_)
    if (upperPath.starts_with(p)) return true;
  for (const std::string& f : files_)
    if (upperPath == f) return true;
  return false;
}

char UpperByte(char c) { return UpperMap()[static_cast<unsigned char>(c)]; }

// The output is resized and overwritten, so a buffer reused across calls keeps its capacity.
void UpperInto(std::string_view text, std::string& out) {
  const auto& map = UpperMap();
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i] = map[static_cast<unsigned char>(text[i])];
}

std::vector<std::string> SplitTokens(std::string_view tokens) {
  std::vector<std::string> segments;
  size_t start = 0;
  // "A,,B" gives "A" and "B": empty segments are dropped, and the final segment is taken when
  // start reaches the end.
  while (start <= tokens.size()) {
    size_t comma = tokens.find(',', start);
    if (comma == std::string_view::npos) comma = tokens.size();
    if (comma > start) segments.emplace_back(tokens.substr(start, comma - start));
    start = comma + 1;
  }
  return segments;
}

bool FolderHasToken(std::string_view upperPath, const std::vector<std::string>& tokens) {
  // Only the trimmed folder part before the last backslash is searched, as substrings: token "TMP"
  // also matches a folder "OLDTMP".
  size_t slash = upperPath.rfind('\\');
  std::string_view folder =
      kit::TrimView(slash == std::string_view::npos ? std::string_view() : upperPath.substr(0, slash));
  for (const std::string& token : tokens)
    if (folder.find(token) != std::string_view::npos) return true;
  return false;
}

ExclusionRules::ExclusionRules(const RunInputs& in, int currentYear)
    : yearRule_(in.yearRule), years_(in.yearCount), currentYear_(currentYear) {
  // ",OOO" is always added, so files ending in OOO, listfile.ooo among them, are excluded.
  extensions_ = kit::Upper(kit::Trim(in.excludedExtensions)) + ",OOO";
  std::string t = kit::Upper(kit::Trim(in.excludedFolders));
  if (t.empty() || t.back() != ',') t += ',';
  tokens_ = SplitTokens(t);
}

bool ExclusionRules::Excludes(std::string_view path) {
  std::string_view trimmed = kit::TrimView(path);
  UpperInto(trimmed, upper_);
  std::string_view upper = upper_;

  // The extension rule is a substring test on the list text: "docx" also excludes "doc".
  std::string_view tail = upper.substr(upper.size() < 3 ? 0 : upper.size() - 3);
  if (extensions_.find(tail) != std::string::npos) return true;

  if (FolderHasToken(upper, tokens_)) return true;

  if (yearRule_) {
    // Only the first "GD_" counts, read up to four digits. Example: year 2025, yearCount 2,
    // "GD_2021" gives 4 > 2, excluded. With no digits the year stays 0.
    size_t gd = upper.find("GD_");
    if (gd != std::string_view::npos) {
      int year = 0;
      for (size_t i = gd + 3; i < upper.size() && i < gd + 7; ++i) {
        if (upper[i] < '0' || upper[i] > '9') break;
        year = year * 10 + (upper[i] - '0');
      }
      if (currentYear_ - year > years_) return true;
    }
  }
  return false;
}

}  // namespace run::data
