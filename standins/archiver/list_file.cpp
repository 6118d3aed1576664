/*
 * Streams the list file through buf_ in 64 KiB chunks, with pos_ marking where the unread text
 * starts. Next finds the next CR, LF or Ctrl-Z, turns the text before it into a path with
 * ListLinePath, and goes on past lines that name nothing.
 */
#include "list_file.h"

#include "text.h"

namespace archiver {

std::wstring ListLinePath(std::string_view line) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  // `"C:\a b.txt" x` gives C:\a b.txt; `"C:\a` gives C:\a.
  if (!line.empty() && line.front() == '"') {
    line.remove_prefix(1);
    // A path cannot hold a quote, so the first one closes it; a missing close is forgiven.
    size_t close = line.find('"');
    if (close != std::string_view::npos) line = line.substr(0, close);
  }
  return ToWide(line, kWindows1250);
}

bool ListFile::Open(const std::wstring& path, DWORD* error) {
  file_.reset(CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file_.valid()) {
    *error = GetLastError();
    return false;
  }
  return true;
}

bool ListFile::Fill() {
  if (end_) return false;
  // Consumed bytes are dropped before appending, so buf_ holds only the unfinished line plus one
  // chunk.
  buf_.erase(0, pos_);
  pos_ = 0;
  char chunk[65536];
  DWORD got = 0;
  if (!ReadFile(file_.get(), chunk, sizeof chunk, &got, nullptr)) {
    error_ = GetLastError();
    end_ = true;
    return false;
  }
  if (got == 0) {
    end_ = true;
    return false;
  }
  buf_.append(chunk, got);
  return true;
}

bool ListFile::Next(std::wstring* path) {
  for (;;) {
    size_t eol = buf_.find_first_of("\r\n\x1a", pos_);
    while (eol == std::string::npos && Fill()) eol = buf_.find_first_of("\r\n\x1a", pos_);
    std::string_view line(buf_.data() + pos_,
                          (eol == std::string::npos ? buf_.size() : eol) - pos_);
    // Without an end-of-line byte, the text left is the last line: the file ended or a read
    // failed.
    bool stop = eol == std::string::npos || buf_[eol] == '\x1a';
    *path = ListLinePath(line);
    pos_ = eol == std::string::npos ? buf_.size() : eol + 1;
    if (stop) {
      end_ = true;
      buf_.clear();
      pos_ = 0;
    }
    // Blank lines, and the empty line between CR and LF, are skipped by looping.
    if (!path->empty()) return true;
    if (stop) return false;
  }
}

}  // namespace archiver
