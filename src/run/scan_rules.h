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

// The pieces between commas of an upper-cased token text; empty pieces are dropped, since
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
  std::vector<std::string> tokens_;  // T, untrimmed pieces
  bool yearRule_;
  int years_;
  int currentYear_;
  std::string upper_;  // reused buffer
};

}  // namespace run::data
