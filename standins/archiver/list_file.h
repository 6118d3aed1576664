// The list file of the packing command: one path a line, Windows-1250, read as a stream so a
// list of a million paths never sits in memory whole.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "handle.h"

namespace archiver {

// One line of the list: surrounding blanks and one pair of double quotes taken off.
// An empty result means the line names nothing.
std::wstring ListLinePath(std::string_view line);

class ListFile {
 public:
  // False with the system's error code when the file cannot be opened.
  bool Open(const std::wstring& path, DWORD* error);
  // The next path; false at the end of the list. A Ctrl-Z byte also ends it, as a text
  // file's end mark. A read error ends it too and is kept in error().
  bool Next(std::wstring* path);
  DWORD error() const { return error_; }

 private:
  bool Fill();

  FileHandle file_;
  std::string buf_;
  size_t pos_ = 0;
  bool end_ = false;
  DWORD error_ = 0;
};

}  // namespace archiver
