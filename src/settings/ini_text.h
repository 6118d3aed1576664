// How a value of Backup.ini passes between the program's Windows-1250 bytes and the
// profile functions' UTF-16, by the file's own encoding.
#pragma once
#include <map>
#include <string>

namespace settings {

// An ANSI file is read by the profile functions in the machine's ANSI page: a value goes
// through that page unchanged, so the file keeps the program's bytes whatever the page is.
// A Unicode file (a UTF-16 or UTF-8 byte-order mark, as Notepad saves "Unicode" and
// "UTF-8 with BOM") is read by them as text: a value is turned into Windows-1250 itself,
// and is written back in the file's own encoding, which the profile functions keep.
class IniText {
 public:
  IniText() = default;
  explicit IniText(bool unicode) : unicode_(unicode) {}
  // By the first bytes of the file at `path` (ANSI when it is missing or cannot be read).
  static IniText Of(const std::wstring& path);
  // By the first bytes already read from the file.
  static IniText OfStart(const unsigned char* bytes, unsigned long count);

  bool unicode() const { return unicode_; }

  // A letter Windows-1250 lacks is never put in as another letter: it reads as "?", which
  // names no file or folder, and `lost` gets the letters (each once). The text as the file
  // holds it is kept, so that writing the "?" form puts the original back.
  std::string FromProfile(const std::wstring& text, std::wstring* lost = nullptr);
  std::wstring ToProfile(const std::string& bytes) const;

 private:
  bool unicode_ = false;
  std::map<std::string, std::wstring> originals_;  // "?" form -> the file's text
};

// Letters as the log shows them: "U+03A9 U+00F1".
std::string CodePoints(const std::wstring& letters);

}  // namespace settings
