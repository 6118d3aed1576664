// The command lines the stand-ins take:
//   winrar.exe a [-dh] [-inul] [-ibck] [-ep3] [-ilog[file]] [-p<password>] [-y] <archive> [@list|file]...
//   rar.exe vb [-inul] [-p[password]] <archive>
// Switches stand anywhere, in any order, names in any case; "--" ends them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "stored_name.h"

namespace archiver {

struct PackRequest {
  std::wstring archive;
  std::vector<std::wstring> listFiles;  // @name
  std::vector<std::wstring> files;      // names given on the command line
  std::optional<std::wstring> password;
  std::optional<std::wstring> logFile;
  bool openShared = false;  // -dh: also files other programs hold open for writing
  bool quiet = false;       // -inul
  PathMode pathMode = PathMode::kWithoutDrive;
};

struct ListRequest {
  std::wstring archive;
  bool quiet = false;
};

// The arguments after the program name, split as the system splits a command line.
std::vector<std::wstring> CommandLineArgs();

// False with a message on a wrong command line; what was read before (the log file above
// all) is still filled in, so the message can reach the log.
bool ParsePackArgs(const std::vector<std::wstring>& args, PackRequest* out, std::wstring* error);
bool ParseListArgs(const std::vector<std::wstring>& args, ListRequest* out, std::wstring* error);

// The longest password the archive format takes.
constexpr size_t kMaxPasswordChars = 127;

}  // namespace archiver
