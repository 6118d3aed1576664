#include "run/check_listing.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "kit/owned.h"
#include "run/data_util.h"
#include "settings/settings.h"

namespace run::data {

namespace {

const std::array<char, 256>& Cp852Map() {
  static const std::array<char, 256> map = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      std::string one = settings::L2W(std::string(1, static_cast<char>(c)));
      t[c] = one.size() == 1 ? one[0] : static_cast<char>(c);
    }
    return t;
  }();
  return map;
}

}  // namespace

ListingRead ReadListing(const std::string& path, Listing& listing, long long& length,
                        long long& cutLines) {
  length = 0;
  cutLines = 0;
  const std::wstring wide = WidePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ListingRead::Missing;
  kit::File file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ListingRead::Unreadable;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size)) length = size.QuadPart;

  // Entries are as long as their lines: the file's length is room enough for the text.
  constexpr long long kReserveLimit = 1LL << 30;
  listing.Reserve(static_cast<size_t>(length < kReserveLimit ? length : kReserveLimit));

  // The letters are mapped as the bytes arrive; CR, LF and zero map to themselves.
  const auto& cp852 = Cp852Map();
  size_t line = 0;  // bytes of the current line kept so far
  bool cut = false;
  std::vector<char> buf(1 << 20);
  DWORD got = 0;
  while (ReadFile(file.get(), buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got > 0) {
    const char* p = buf.data();
    const char* const end = p + got;
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
      const char* stop = cr ? cr : end;
      const size_t grown = std::min(static_cast<size_t>(stop - p), kMaxLine - line);
      char* const first = listing.Grow(grown);
      char* out = first;
      for (; p < stop; ++p) {
        const char c = *p;
        if (c == '\n' || c == '\0') continue;
        if (static_cast<size_t>(out - first) < grown) {
          *out++ = cp852[static_cast<unsigned char>(c)];
        } else if (!cut) {
          cut = true;
          ++cutLines;
        }
      }
      const size_t written = static_cast<size_t>(out - first);
      listing.Shrink(grown - written);
      line += written;
      if (cr) {
        listing.EndLine();
        line = 0;
        cut = false;
        p = cr + 1;
      }
    }
  }
  // Text after the last CR is no entry.
  listing.DropOpenLine();
  return ListingRead::Read;
}

void ListingKey(std::string_view path, std::string& key) {
  key.clear();
  size_t i = 0;
  if (path.substr(0, 2) == "\\\\") {
    key.append("_:");
    i = 2;
  }
  // A doubled backslash further on (a source folder given as a drive root, "C:\\x") names
  // the same file as a single one, and the archiver stores it so.
  for (; i < path.size(); ++i) {
    if (path[i] == '\\' && !key.empty() && key.back() == '\\') continue;
    key.push_back(path[i]);
  }
}

std::string_view KeyOf(std::string_view path, std::string& buffer) {
  if (path.find("\\\\") == std::string_view::npos) return path;
  ListingKey(path, buffer);
  return buffer;
}

bool ListingIndex::Contains(std::string_view key) {
  // A key with "?" is a file whose name has no Windows-1250 form, never handed to the
  // archiver; a listing line may still look like it ("?" for a letter code page 852 lacks).
  if (key.find('?') != std::string_view::npos) return false;
  if (cursor_ < listing_.size() && Equals(cursor_, key)) {
    ++cursor_;
    return true;
  }
  if (!sorted_ready_) {
    sorted_.resize(listing_.size());
    for (size_t i = 0; i < sorted_.size(); ++i) sorted_[i] = static_cast<uint32_t>(i);
    // string_view compares bytes as unsigned characters, as the exact test needs.
    std::sort(sorted_.begin(), sorted_.end(),
              [this](uint32_t a, uint32_t b) { return listing_[a] < listing_[b]; });
    sorted_ready_ = true;
  }
  // An entry equal to the key is the first entry not less than it.
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                             [this](uint32_t a, std::string_view k) { return listing_[a] < k; });
  if (it == sorted_.end() || !Equals(*it, key)) return false;
  cursor_ = static_cast<size_t>(*it) + 1;
  return true;
}

}  // namespace run::data
