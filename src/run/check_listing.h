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
  // The entry of one listing line: its first character, ":", the line from its third.
  // The line's bytes go straight into the text (Grow, then the bytes written at the
  // returned place and Shrink to what was written); EndLine puts the ":" in place.
  char* Grow(size_t bytes) {
    const size_t at = text_.size();
    text_.resize(at + bytes);
    return text_.data() + at;
  }
  void Shrink(size_t unused) { text_.resize(text_.size() - unused); }
  void EndLine() {
    const size_t length = text_.size() - (ends_.empty() ? 0 : ends_.back());
    if (length >= 2) text_[text_.size() - length + 1] = ':';
    else text_.push_back(':');
    ends_.push_back(text_.size());
  }
  void DropOpenLine() { text_.resize(ends_.empty() ? 0 : ends_.back()); }
  void Reserve(size_t bytes) { text_.reserve(bytes); }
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
// letters of code page 852 turned into Windows-1250 (settings::L2W). Text after the last CR is no entry.
// Lines longer than kMaxLine are cut there (no path is that long, so no answer changes);
// `cutLines` counts them.
constexpr size_t kMaxLine = 65536;
ListingRead ReadListing(const std::string& path, Listing& listing, long long& length,
                        long long& cutLines);

// A selected file's key: a network path \\server\share\... becomes _:server\share\...,
// as the archiver names it; any other doubled backslash counts as one.
void ListingKey(std::string_view path, std::string& key);
// The key of `path`: the path itself when it holds no doubled backslash (no copy), else
// ListingKey's text in `buffer`.
std::string_view KeyOf(std::string_view path, std::string& buffer);

// Answers "does some entry equal the key?" with byte comparison: an entry that only begins
// with the key is another file (ugovor.docx is not ugovor.doc). Keys asked in the order of
// the archiver's own listing (the usual case) are answered by a cursor at the next entry;
// any other key by a sorted index built the first time one is needed.
class ListingIndex {
 public:
  explicit ListingIndex(const Listing& listing) : listing_(listing) {}
  bool Contains(std::string_view key);

 private:
  bool Equals(size_t i, std::string_view key) const { return listing_[i] == key; }
  const Listing& listing_;
  size_t cursor_ = 0;
  bool sorted_ready_ = false;
  std::vector<uint32_t> sorted_;
};

}  // namespace run::data
