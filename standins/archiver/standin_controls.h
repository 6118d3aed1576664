// Test controls read from standin.ini beside the stand-in's program file, so tests of the
// backup run can make the archiver fail, hang, leave files out or leave a cut archive.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archiver {

struct StandinControls {
  std::optional<int> exitCode;         // exit=N: do the work, then end with N
  bool hang = false;                   // hang=1: wait forever before doing anything
  std::wstring skip;                   // skip=TEXT: leave out paths holding TEXT (any case)
  int cut = 0;                         // cut=N: the written archive ends N bytes short
  std::vector<std::wstring> problems;  // lines of the file that were not understood
};

// The controls of one section ("winrar" or "rar") of an INI text; other sections are ignored.
StandinControls ParseStandinControls(std::wstring_view ini, std::wstring_view section);
// standin.ini in the program's folder; no file means no controls. The file is Windows-1250
// unless it begins with a UTF-8 or UTF-16 byte-order mark.
StandinControls LoadStandinControls(std::wstring_view section);

}  // namespace archiver
