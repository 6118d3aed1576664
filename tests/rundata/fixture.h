// Test support of the scan, check and rotation tests: a progress surface that records, file
// trees declared as data and made in a temporary folder, run inputs over that folder and
// the report of a test run.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "reporting/reporting.h"
#include "run/context.h"
#include "testsupport.h"

namespace fixture {

class RecordingProgress : public run::Progress {
 public:
  std::vector<std::pair<int, std::string>> labels;
  std::vector<int> bars;
  std::vector<std::pair<int, bool>> bold;
  long long pumps = 0;
  void Label(int n, const std::string& text) override { labels.emplace_back(n, text); }
  void Bold(int n, bool b) override { bold.emplace_back(n, b); }
  void Bar(int percent) override { bars.push_back(percent); }
  void ShowCancel(bool) override {}
  void Pump() override { ++pumps; }
};

// One node of a fixture tree, relative to its root: a folder when the path ends in "\".
struct Node {
  std::string path;
  std::string content = "x";
  bool hidden = false;
  bool system = false;
  int ageDays = -1;  // last write this many days before the program's clock; -1 leaves it
};

inline FILETIME DaysBeforeNow(int days) {
  kit::DateTime now = kit::Now();
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(now.year);
  st.wMonth = static_cast<WORD>(now.month);
  st.wDay = static_cast<WORD>(now.day);
  st.wHour = 12;
  FILETIME local, utc;
  SystemTimeToFileTime(&st, &local);
  ULARGE_INTEGER t{{local.dwLowDateTime, local.dwHighDateTime}};
  t.QuadPart -= static_cast<ULONGLONG>(days) * 24 * 3600 * 10000000ULL;
  local = FILETIME{t.LowPart, t.HighPart};
  LocalFileTimeToFileTime(&local, &utc);
  return utc;
}

inline void SetAge(const std::string& path, int days) {
  HANDLE h = CreateFileW(kit::Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  FILETIME ft = DaysBeforeNow(days);
  SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
}

inline void MakeFolders(const std::string& path) {
  for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1))
    CreateDirectoryW(kit::Wide(path.substr(0, i)).c_str(), nullptr);
  CreateDirectoryW(kit::Wide(path).c_str(), nullptr);
}

inline void MakeTree(const std::string& root, const std::vector<Node>& nodes) {
  for (const Node& n : nodes) {
    std::string full = root + "\\" + n.path;
    if (full.back() == '\\') {
      full.pop_back();
      MakeFolders(full);
    } else {
      MakeFolders(full.substr(0, full.rfind('\\')));
      testsupport::WriteFile(full, n.content);
      if (n.ageDays >= 0) SetAge(full, n.ageDays);
    }
    DWORD attributes = (n.hidden ? FILE_ATTRIBUTE_HIDDEN : 0) | (n.system ? FILE_ATTRIBUTE_SYSTEM : 0);
    if (attributes) SetFileAttributesW(kit::Wide(full).c_str(), attributes | GetFileAttributesW(kit::Wide(full).c_str()));
  }
}

// Inputs of a run whose program folder is `folder`, with no exclusions.
inline run::RunInputs Inputs(const std::string& folder) {
  run::RunInputs in;
  in.programFolder = folder;
  in.targetText = folder + "\\target";
  in.nameText = "Backup_DDMMGG";
  in.settings.Saljimail = "N";
  return in;
}

// A report open as the run's report for the lifetime of the object.
class Report {
 public:
  explicit Report(const std::string& file) : file_(file) {
    reporting::HTMARCH = reporting::HTML_INI(file, "T");
    headSize_ = reporting::ReportHead("T").size();
  }
  ~Report() {
    if (reporting::HTMARCH > 0) reporting::HTML_END(reporting::HTMARCH);
    reporting::HTMARCH = 0;
  }
  const std::string& file() const { return file_; }
  // What the run wrote after the head.
  std::string Body() const { return testsupport::ReadFile(file_).substr(headSize_); }

 private:
  std::string file_;
  size_t headSize_;
};

}  // namespace fixture

namespace fixture {

// A folder in the root of drive C:, removed with everything in it at the end. The temp
// folder's own path holds "Temp", which the folder rule would see in every file.
class Root {
 public:
  Root() {
    static int counter = 0;
    path_ = "C:\\rdt" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    testsupport::RemoveTree(kit::Wide(path_));
    CreateDirectoryW(kit::Wide(path_).c_str(), nullptr);
  }
  ~Root() { testsupport::RemoveTree(kit::Wide(path_)); }
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

}  // namespace fixture
