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

// Collects the unread folders of every walk while it lives (the innermost one, when nested).
class UnreadFolders {
 public:
  UnreadFolders();
  ~UnreadFolders();
  UnreadFolders(const UnreadFolders&) = delete;
  UnreadFolders& operator=(const UnreadFolders&) = delete;
  const std::vector<UnreadFolder>& folders() const { return folders_; }
  void Add(const std::string& path, unsigned long error) { folders_.push_back({path, error}); }

 private:
  UnreadFolders* previous_;
  std::vector<UnreadFolder> folders_;
};

// The walk's seam for tests: when set, it is asked before each folder is listed, and an
// answer other than 0 stands for the listing failing with that error.
using ListingFault = std::function<unsigned long(const std::string& folder)>;
void SetListingFault(ListingFault fault);

}  // namespace run::data
