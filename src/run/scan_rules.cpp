#include "run/scan_rules.h"

#include <array>

#include "kit/text.h"

namespace run::data {

namespace {

const std::array<char, 256>& UpperMap() {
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

}  // namespace

char UpperByte(char c) { return UpperMap()[static_cast<unsigned char>(c)]; }

void UpperInto(std::string_view text, std::string& out) {
  const auto& map = UpperMap();
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i] = map[static_cast<unsigned char>(text[i])];
}

std::vector<std::string> SplitTokens(std::string_view tokens) {
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= tokens.size()) {
    size_t comma = tokens.find(',', start);
    if (comma == std::string_view::npos) comma = tokens.size();
    if (comma > start) segments.emplace_back(tokens.substr(start, comma - start));
    start = comma + 1;
  }
  return segments;
}

bool FolderHasToken(std::string_view upperPath, const std::vector<std::string>& tokens) {
  size_t slash = upperPath.rfind('\\');
  std::string_view folder =
      kit::TrimView(slash == std::string_view::npos ? std::string_view() : upperPath.substr(0, slash));
  for (const std::string& token : tokens)
    if (folder.find(token) != std::string_view::npos) return true;
  return false;
}

ExclusionRules::ExclusionRules(const RunInputs& in, int currentYear)
    : yearRule_(in.yearRule), years_(in.yearCount), currentYear_(currentYear) {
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
