// Helpers for tests: temporary folders, whole-file reads and writes, recorded boxes.
#pragma once
#include <string>
#include <vector>

#include "kit/kit.h"

namespace testsupport {

// A fresh folder under the temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  // The same below the folder `under` (made when missing) instead of the temp folder.
  explicit TempDir(const std::string& under);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

bool FileExists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
long long FileSize(const std::string& path);
// Folder of the running test program, without a trailing backslash.
std::string ProgramFolder();

// Installs a responder for the lifetime of the object, records every request and answers
// from a queue (then with `fallback`).
class BoxRecorder {
 public:
  explicit BoxRecorder(int fallback = 1);
  ~BoxRecorder();
  void Answer(int button, std::string path = {});
  const std::vector<kit::BoxRequest>& boxes() const { return boxes_; }

 private:
  std::vector<kit::BoxRequest> boxes_;
  std::vector<kit::BoxAnswer> answers_;
  int fallback_;
};

// Fixes the clock for the lifetime of the object.
class FixedClock {
 public:
  explicit FixedClock(const kit::DateTime& at) { kit::SetClock(at); }
  ~FixedClock() { kit::UseRealClock(); }
};

}  // namespace testsupport
