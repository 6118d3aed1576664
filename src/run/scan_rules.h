// The three exclusion rules of the scan (excluded extensions, folder tokens, year folders),
// built once per source folder from the run's inputs and applied to one path at a time.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "run/context.h"

namespace run::data {

// Croatian Windows-1250 upper case of one byte; the same as kit::Upper on the whole text,
// since the page has one byte per letter, without a conversion per call.
char UpperByte(char c);
// Upper-cases `text` into `out` (reusing its storage).
void UpperInto(std::string_view text, std::string& out);

// The segments between commas of an upper-cased token text; empty segments are dropped, since
// an empty token never matches.
std::vector<std::string> SplitTokens(std::string_view tokens);
// True when the upper-cased, trimmed folder part of `upperPath` holds one of the tokens.
bool FolderHasToken(std::string_view upperPath, const std::vector<std::string>& tokens);

class ExclusionRules {
 public:
  ExclusionRules(const RunInputs& in, int currentYear);
  // True when some rule excludes the file of `path`.
  bool Excludes(std::string_view path);

  const std::string& extensions() const { return extensions_; }

 private:
  std::string extensions_;           // E: trimmed, upper-cased, with ",OOO"
  std::vector<std::string> tokens_;  // T, untrimmed segments
  bool yearRule_;
  int years_;
  int currentYear_;
  std::string upper_;  // reused buffer
};

// A folder the run writes into that it must never pack: why, in the report's words.
struct OwnFolder {
  std::string path;  // as the run names it
  std::string why;   // "odredište backupa", ...
};
// The folders the run writes into: in archive mode the target folder, the archive's folder
// below it and the fallback folder backup.tmp; in copy mode the target as typed.
std::vector<OwnFolder> RunFolders(const RunInputs& in);

// What the walk of one source folder finds that is the run's own and never its data: the
// files the run writes in the program folder (work files, batches, its logs), each by its
// whole path, and everything in a folder of RunFolders that lies in the source folder (an
// archive packed into the next one would double it every night).
class OwnEntries {
 public:
  OwnEntries(const RunInputs& in, const std::string& sourceFolder);
  // `upperPath`: an entry's path as the walk of the source folder made it, upper-cased.
  bool Holds(std::string_view upperPath) const;
  // The run's folders left out so (existing ones only, none inside another).
  const std::vector<OwnFolder>& folders() const { return folders_; }

 private:
  std::vector<std::string> files_;     // whole upper-cased paths
  std::vector<std::string> prefixes_;  // upper-cased, each ending in "\"
  std::vector<OwnFolder> folders_;
};

}  // namespace run::data
