// What the walk of DIRECTORYRECURSE offers around it: events run while a scan that PREGLEDAJ
// started lasts (listing a large tree takes seconds before the first entry is examined), and
// the folders below a walked folder that could not be listed are collected for the scan to say.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "run/context.h"

namespace run::data {

class WalkPump {
 public:
  explicit WalkPump(Progress& progress);
  ~WalkPump();
  WalkPump(const WalkPump&) = delete;
  WalkPump& operator=(const WalkPump&) = delete;

 private:
  Progress* previous_;
};

// A folder below a walked folder whose listing failed with an error other than "no files":
// what it holds is not in the list.
struct UnreadFolder {
  std::string path;
  unsigned long error = 0;
};

// A file or folder whose name has no Windows-1250 form (kit::NarrowName): `path` shows it
// with "?" for each such character; `chars` holds those characters, each once. The files
// of such a folder stand in the list under paths that show it so, and none is packed.
struct UnnamedEntry {
  std::string path;
  std::wstring chars;
  bool folder = false;
};

// True for a path the walk could not name in Windows-1250: it holds "?", which no real
// name holds. Such a file is never packed, copied or looked up in a listing, so that
// no other file (Bjorn.doc for Bjørn.doc) is ever taken for it.
inline bool Unnamed(const std::string& path) { return path.find('?') != std::string::npos; }
// The characters as "U+00F8, U+1F600", readable in the report, the mail and backup.log.
std::string CodePoints(const std::wstring& chars);

// Collects the unread folders and unnamed entries of every walk while it lives (the
// innermost one, when nested).
class UnreadFolders {
 public:
  UnreadFolders();
  ~UnreadFolders();
  UnreadFolders(const UnreadFolders&) = delete;
  UnreadFolders& operator=(const UnreadFolders&) = delete;
  const std::vector<UnreadFolder>& folders() const { return folders_; }
  void Add(const std::string& path, unsigned long error) { folders_.push_back({path, error}); }
  const std::vector<UnnamedEntry>& unnamed() const { return unnamed_; }
  void AddUnnamed(UnnamedEntry entry) { unnamed_.push_back(std::move(entry)); }

 private:
  UnreadFolders* previous_;
  std::vector<UnreadFolder> folders_;
  std::vector<UnnamedEntry> unnamed_;
};

// The walk's seam for tests: when set, it is asked before each folder is listed, and an
// answer other than 0 stands for the listing failing with that error.
using ListingFault = std::function<unsigned long(const std::string& folder)>;
void SetListingFault(ListingFault fault);

}  // namespace run::data
