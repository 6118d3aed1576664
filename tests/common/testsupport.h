// Helpers for tests: temporary folders, whole-file reads and writes, recorded boxes.
#pragma once
#include <set>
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

// Removes a folder with everything in it (read-only files too).
void RemoveTree(const std::wstring& dir);
bool FileExists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
long long FileSize(const std::string& path);
// The names of the entries (files and folders) in a folder.
std::set<std::string> Entries(const std::string& folder);
// Folder of the running test program, without a trailing backslash.
std::string ProgramFolder();
// The test build of the program beside the test programs (backup-test.exe: the shipped
// sources with the test switches). Fixtures copy it into a program folder as backup.exe,
// the name the process lists, the service and the update batch go by.
std::string TestBuild();
// The Unix path Wine gives a Windows one (for tools run outside Wine); "" outside Wine.
std::string WineUnixPath(const std::string& windowsPath);
// A string value of HKEY_LOCAL_MACHINE\`key` (the key made as needed); false when it
// cannot be written. The caller removes the key.
bool SetMachineString(const std::string& key, const std::string& name, const std::string& value);

// A visible dialog window (class #32770: a message box, a shell dialog) of this process;
// null when none shows.
void* FindDialog();

// Installs a responder for the lifetime of the object, records every request and answers
// from a queue (then with `fallback`).
class BoxRecorder {
 public:
  explicit BoxRecorder(int fallback = 1);
  ~BoxRecorder();
  void Answer(int button, std::string path = {});
  // A dialog's answer as the shell gives it (a name outside Windows-1250).
  void AnswerWide(int button, std::wstring path);
  const std::vector<kit::BoxRequest>& boxes() const { return boxes_; }

 private:
  std::vector<kit::BoxRequest> boxes_;
  std::vector<kit::BoxAnswer> answers_;
  int fallback_;
};

// Every suite fails a test that looks up a window, control or timer name the kit does not
// know (a misspelt name reads as "" and would pass unnoticed). A test that looks one up on
// purpose holds one of these meanwhile; the missing names it saw are counted.
class AllowMissingNames {
 public:
  AllowMissingNames();
  ~AllowMissingNames();
  AllowMissingNames(const AllowMissingNames&) = delete;
  AllowMissingNames& operator=(const AllowMissingNames&) = delete;
  int seen() const { return seen_; }

 private:
  int seen_ = 0;
};

// Fixes the clock for the lifetime of the object.
class FixedClock {
 public:
  explicit FixedClock(const kit::DateTime& at) { kit::SetClock(at); }
  ~FixedClock() { kit::UseRealClock(); }
};

}  // namespace testsupport
