// The copy routines of copy mode. Internal to src/run.
#pragma once
#include <string>
#include <vector>

#include "run/context.h"

namespace run {

// The line that opens a copy run's lines in the day's report.
inline constexpr const char* kCopyRunStart = "Početak KOPIRANJA podataka";
// True when report lines hold a copy run's opening line.
inline bool IsCopyRun(const std::string& lines) { return lines.find(kCopyRunStart) != std::string::npos; }

// Bar at index / count, "Kopiram:" and the path in lower case on lab2, events run.
void PROGRESSUPDATE(Progress& progress, size_t index, size_t count, const std::string& path);
// The shell's file operation over lists of paths; 0 for success.
int SHELLFILES(void* hWnd, const std::vector<std::string>& sources,
               const std::vector<std::string>& destinations, unsigned operation, unsigned flags);
// One call of SHFileOperationW with lists already in the shell's form.
int SHELLFILEOPERATION(void* hWnd, const std::wstring& from, const std::wstring& to,
                       unsigned operation, unsigned flags);

}  // namespace run
