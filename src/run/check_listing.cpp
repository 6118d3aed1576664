#include "run/check_listing.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "run/data_util.h"
#include "settings/settings.h"

namespace run::data {

namespace {

const std::array<char, 256>& Cp852Table() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      std::string one = settings::L2W(std::string(1, static_cast<char>(c)));
      t[c] = one.size() == 1 ? one[0] : static_cast<char>(c);
    }
    return t;
  }();
  return table;
}

struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

ListingRead ReadListing(const std::string& path, Listing& listing, long long& length,
                        long long& cutLines) {
  length = 0;
  cutLines = 0;
  const std::wstring wide = WidePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ListingRead::Missing;
  Handle file{CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) return ListingRead::Unreadable;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.h, &size)) length = size.QuadPart;

  const auto& cp852 = Cp852Table();
  std::string line;
  bool cut = false;
  std::string entry;
  std::vector<char> buf(1 << 20);
  DWORD got = 0;
  while (ReadFile(file.h, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got > 0) {
    for (DWORD k = 0; k < got; ++k) {
      char c = buf[k];
      if (c == '\r') {
        entry.clear();
        if (!line.empty()) entry.push_back(cp852[static_cast<unsigned char>(line[0])]);
        entry.push_back(':');
        for (size_t j = 2; j < line.size(); ++j)
          entry.push_back(cp852[static_cast<unsigned char>(line[j])]);
        listing.Append(entry);
        line.clear();
        cut = false;
      } else if (c == '\n' || c == '\0') {
        continue;
      } else if (line.size() < kMaxLine) {
        line.push_back(c);
      } else if (!cut) {
        cut = true;
        ++cutLines;
      }
    }
  }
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

bool ListingIndex::Contains(std::string_view key) {
  if (cursor_ < listing_.size() && Begins(cursor_, key)) {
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
  // Every entry that begins with the key sorts at or after it, and before any entry that
  // is greater without beginning with it: the first entry not less than the key decides.
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                             [this](uint32_t a, std::string_view k) { return listing_[a] < k; });
  if (it == sorted_.end() || !Begins(*it, key)) return false;
  cursor_ = static_cast<size_t>(*it) + 1;
  return true;
}

}  // namespace run::data
