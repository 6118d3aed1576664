// Where the stand-ins report trouble: the -ilog file (Windows-1250 lines, appended) and,
// unless told to be quiet, the standard error stream.
#pragma once
#include <string>
#include <string_view>

namespace archiver {

class ErrorLog {
 public:
  void SetFile(std::wstring path) { file_ = std::move(path); }
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // One line; CR LF is added.
  void Write(std::wstring_view line);
  int count() const { return count_; }

 private:
  std::wstring file_;
  bool quiet_ = false;
  int count_ = 0;
};

}  // namespace archiver
