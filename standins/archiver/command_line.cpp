#include "command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "paths.h"

namespace archiver {

namespace {

// Passing the lengths lets the views be compared without terminators; TRUE makes the ordinal
// comparison ignore case.
bool SameNoCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool StartsNoCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// Splits switches from the other words; words keep their order.
struct Split {
  std::vector<std::wstring> switches;  // without the leading '-'
  std::vector<std::wstring> words;
};

// A lone "-" has size 1, so it is a word. After "--", every argument is a word, even a second
// "--"; {"-y","a","--","-x"} gives switches {"y"} and words {"a","-x"}.
Split SplitArgs(const std::vector<std::wstring>& args) {
  Split s;
  bool switchesEnded = false;
  for (const std::wstring& a : args) {
    if (!switchesEnded && a == L"--") switchesEnded = true;
    else if (!switchesEnded && a.size() > 1 && a[0] == L'-') s.switches.push_back(a.substr(1));
    else s.words.push_back(a);
  }
  return s;
}

}  // namespace

std::vector<std::wstring> CommandLineArgs() {
  std::vector<std::wstring> out;
  int argc = 0;
  // argv[0] is the program name and is skipped; the array comes from one allocation that LocalFree
  // releases. When the split fails, the result is empty.
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  LocalFree(argv);
  return out;
}

bool ParsePackArgs(const std::vector<std::wstring>& args, PackRequest* out, std::wstring* error) {
  Split s = SplitArgs(args);
  std::wstring bad;
  for (const std::wstring& sw : s.switches) {
    // -ilog is tested before the p case, and switches always hold at least one character, so sw[0]
    // is safe. Any switch starting with p or P is a password: "-pass" gives "ass".
    if (StartsNoCase(sw, L"ilog")) {
      // "-ilogC:\x.log" gives "C:\x.log".
      std::wstring file = sw.substr(4);
      // Without a name the log lies beside the program, as rar.log.
      out->logFile = file.empty() ? ProgramFolder() + L"\\rar.log" : file;
    } else if (sw[0] == L'p' || sw[0] == L'P') {
      out->password = sw.substr(1);
    } else if (SameNoCase(sw, L"dh")) {
      out->openShared = true;
    } else if (SameNoCase(sw, L"inul")) {
      out->quiet = true;
    } else if (SameNoCase(sw, L"ep3")) {
      out->pathMode = PathMode::kWithDrive;
    } else if (SameNoCase(sw, L"ibck") || SameNoCase(sw, L"y")) {
      // Background and assume-yes: a console stand-in asks nothing and shows nothing anyway.
    } else if (bad.empty()) {
      // The loop continues after an unknown switch, so a later -ilog still reaches out->logFile
      // before the error returns.
      bad = L"-" + sw;
    }
  }
  if (!bad.empty()) {
    *error = L"Unknown switch " + bad;
    return false;
  }
  // "-p" alone leaves an empty password.
  if (out->password && out->password->empty()) {
    // The archiver would ask for the password on the console, where nobody answers.
    *error = L"Switch -p needs the password right after it";
    return false;
  }
  // The length counts UTF-16 units.
  if (out->password && out->password->size() > kMaxPasswordChars) {
    *error = L"The password is longer than " + std::to_wstring(kMaxPasswordChars) + L" characters";
    return false;
  }
  if (s.words.empty()) {
    *error = L"No command given";
    return false;
  }
  if (!SameNoCase(s.words[0], L"a")) {
    *error = L"Unknown command " + s.words[0] + L" (winrar.exe knows only a)";
    return false;
  }
  if (s.words.size() < 2) {
    *error = L"No archive name given";
    return false;
  }
  out->archive = WithDefaultExtension(s.words[1]);
  for (size_t i = 2; i < s.words.size(); ++i) {
    const std::wstring& w = s.words[i];
    // A lone "@" is a file name; "@list.txt" names the list file "list.txt".
    if (w.size() > 1 && w[0] == L'@') out->listFiles.push_back(w.substr(1));
    else out->files.push_back(w);
  }
  if (out->listFiles.empty() && out->files.empty()) {
    *error = L"No files to add given";
    return false;
  }
  return true;
}

bool ParseListArgs(const std::vector<std::wstring>& args, ListRequest* out, std::wstring* error) {
  Split s = SplitArgs(args);
  std::wstring bad;
  for (const std::wstring& sw : s.switches) {
    // For listing, -p in any form is accepted and ignored.
    if (SameNoCase(sw, L"inul")) out->quiet = true;
    else if (sw[0] == L'p' || sw[0] == L'P') {
      // Headers are not encrypted, so the listing needs no password.
    } else if (bad.empty()) {
      bad = L"-" + sw;
    }
  }
  if (!bad.empty()) {
    *error = L"Unknown switch " + bad;
    return false;
  }
  if (s.words.empty()) {
    *error = L"No command given";
    return false;
  }
  if (!SameNoCase(s.words[0], L"vb")) {
    *error = L"Unknown command " + s.words[0] + L" (rar.exe knows only vb)";
    return false;
  }
  // Exactly two words are accepted: "vb" and the archive.
  if (s.words.size() != 2) {
    *error = s.words.size() < 2 ? L"No archive name given" : L"vb takes one archive name";
    return false;
  }
  out->archive = WithDefaultExtension(s.words[1]);
  return true;
}

}  // namespace archiver
