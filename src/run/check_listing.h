// The archiver's bare listing (outlist.ooo) as the check reads it, and the lookup that
// tells whether a selected file is in it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace run::data {

// Listing entries held in one block of text: a million names cost their bytes and one
// offset each.
class Listing {
 public:
  size_t size() const { return ends_.size(); }
  std::string_view operator[](size_t i) const {
    size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  void Append(std::string_view entry) {
    text_.append(entry);
    ends_.push_back(text_.size());
  }
  void Clear() {
    std::string().swap(text_);
    std::vector<size_t>().swap(ends_);
  }

 private:
  std::string text_;
  std::vector<size_t> ends_;
};

enum class ListingRead { Read, Missing, Unreadable };

// Reads `path`: a CR ends a line, LF and zero bytes are skipped; each line gives the entry
// of its first character, ":" and the line from its third character, with the Croatian
// letters of code page 852 turned into Windows-1250. Text after the last CR is no entry.
// Lines longer than kMaxLine are cut there (no path is that long, so no answer changes);
// `cutLines` counts them.
constexpr size_t kMaxLine = 65536;
ListingRead ReadListing(const std::string& path, Listing& listing, long long& length,
                        long long& cutLines);

// A selected file's key: a network path \\server\share\... becomes _:server\share\...,
// as the archiver names it; any other doubled backslash counts as one.
void ListingKey(std::string_view path, std::string& key);

// Answers "does some entry begin with the key?" with byte comparison. Keys asked in the
// order of the archiver's own listing (the usual case) are answered by a cursor at the
// next entry; any other key by a sorted index built the first time one is needed.
class ListingIndex {
 public:
  explicit ListingIndex(const Listing& listing) : listing_(listing) {}
  bool Contains(std::string_view key);

 private:
  bool Begins(size_t i, std::string_view key) const {
    return listing_[i].substr(0, key.size()) == key;
  }
  const Listing& listing_;
  size_t cursor_ = 0;
  bool sorted_ready_ = false;
  std::vector<uint32_t> sorted_;
};

}  // namespace run::data
