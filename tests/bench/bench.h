// The benchmark of the run's data stages: timed stages over a generated tree and over a
// synthetic list of a million entries, against a bare walk of the same tree.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "run/context.h"

namespace bench {

// Pumps as the progress window would: at most once in 15 ms. Labels go nowhere.
class PumpingProgress : public run::Progress {
 public:
  void Label(int, const std::string&) override {}
  void Bold(int, bool) override {}
  void Bar(int) override {}
  void ShowCancel(bool) override {}
  void Pump() override;

 private:
  ULONGLONG last_ = 0;
};

// Seconds of each of `reps` runs of `stage`; `prepare` runs untimed before each one.
std::vector<double> Time(int reps, const std::function<void()>& stage,
                         const std::function<void()>& prepare = [] {});
double Min(std::vector<double> s);
double Median(std::vector<double> s);

// The yardstick: a FindFirstFileExW walk (basic information, large fetches) writing every
// file's quoted path with CR LF, buffered; the number of files.
size_t BareWalk(const std::string& folder, const std::string& listFile);

// The archiver's bare listing made from a list file: names as drive letter, "_", path from
// the root, in code page 852, CR LF.
void ListingFromListFile(const std::string& listFile, const std::string& outlist);

// Read the listing and look every included entry up; the number found.
size_t CheckOnly(const std::string& outlist, const std::vector<settings::FileEntry>& list);

// Working set and private bytes now and their peaks so far, in bytes.
SIZE_T WorkingSet();
SIZE_T PeakWorkingSet();
SIZE_T Private();
SIZE_T PeakPrivate();

}  // namespace bench
