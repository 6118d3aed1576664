// The packing and listing batches. No path, name pattern or password is part of their
// text: the archiver job hands them over in the environment of the command interpreter
// (BCK_RAR the archiver's folder, BCK_ARC the archive, BCK_PW the password, BCK_RUN the
// run's token) and the batch runs in the program folder, so the work files need no path
// either. A value expanded inside double quotes is one argument, and the interpreter does
// not parse it for & | < > ^ or a further batch line. The batch text itself is fixed (its
// code page: kit/batch.h).
#include <algorithm>

#include "kit/batch.h"
#include "run/stages.h"

namespace run {

namespace {

constexpr const char* kEol = "\r\n";

// The batch's own settings, whoever starts it: delayed expansion off (a ! of a path or a
// password stays a plain character, also when the registry turns it on and the batch is
// started through hstart.exe), extensions on (%ERRORLEVEL% is the last exit code only
// then). A variable of the environment named like one of the interpreter's dynamic values
// would stand in for that value: each is removed, so %ERRORLEVEL% is the job's own code.
void Prologue(std::string& b) {
  b += std::string("@echo off") + kEol;
  b += std::string("setlocal EnableExtensions DisableDelayedExpansion") + kEol;
  for (const char* name : kit::kShellDynamicNames) b += std::string("set ") + name + "=" + kEol;
}

// The exact exit code of the command before it and the run's token, for the run to read
// back (the rungs only tell a range; the token tells a code of this run from one an
// earlier run left). The blank before ">" keeps a code's last digit from being read as
// the number of a stream to redirect ("echo 5>f" would write nothing into f). Echo leaves
// ERRORLEVEL as it was, for the rungs after it (Windows and Wine alike).
std::string CodeLine(const char* file) { return std::string("echo %ERRORLEVEL% %BCK_RUN% >") + file; }

// The end marker, with the token: a marker left by another run does not end this one's wait.
std::string EndLine(const char* file) { return std::string("echo Kraj %BCK_RUN% >>") + file; }

}  // namespace

std::string PackingBatch(bool withPassword) {
  std::string b;
  auto line = [&](const std::string& text) { b += text + kEol; };
  Prologue(b);
  // No line may wait for a key: every delete is quiet (kit::QuietDelete) and every command
  // reads its input from NUL.
  for (const WorkFile& f : kWorkFiles)
    if (f.packingDeletes) line(kit::QuietDelete(f.name));
  line("cls");
  line("echo Backup podataka ...");
  line(std::string("\"%BCK_RAR%\\winrar.exe\" a ") + (withPassword ? "\"-p%BCK_PW%\" " : "") +
       "-dh -inul -ibck -ep3 -ilog" + kPackingLog + " \"%BCK_ARC%\" @" + kListFile + " <nul");
  line(CodeLine(kPackingCode));
  for (const Rung& r : Rungs())
    line("if errorlevel " + std::to_string(r.code) + " goto " + r.label);
  line("goto kraj");
  for (const Rung& r : Rungs()) {
    line(std::string(":") + r.label);
    line(std::string(" echo ") + r.text + " >>" + kPackingErrors);
    line(" goto kraj");
  }
  line(":kraj");
  line(EndLine(kPackingEnd));
  return b;
}

std::string ListingBatch() {
  std::string b;
  Prologue(b);
  for (const WorkFile& f : kWorkFiles)
    if (f.listingDeletes) b += " " + kit::QuietDelete(f.name) + kEol;
  b += std::string(" cls") + kEol;
  b += std::string("\"%BCK_RAR%\\rar.exe\" vb \"%BCK_ARC%\" <nul >>") + kListing + kEol;
  b += CodeLine(kListingCode) + kEol;
  b += EndLine(kListingEnd) + kEol;
  return b;
}

size_t LongestBatchLine(bool withPassword, const std::vector<kit::BatchVariable>& values) {
  size_t longest = 0;
  for (const std::string& batch : {PackingBatch(withPassword), ListingBatch()}) {
    for (size_t at = 0; at < batch.size();) {
      size_t end = batch.find(kEol, at);
      if (end == std::string::npos) end = batch.size();
      std::string line = batch.substr(at, end - at);
      for (const kit::BatchVariable& v : values) {
        const std::string name = "%" + v.name + "%";
        for (size_t hit = line.find(name); hit != std::string::npos; hit = line.find(name, hit + v.value.size()))
          line.replace(hit, name.size(), v.value);
      }
      longest = std::max(longest, line.size());
      at = end + 2;
    }
  }
  return longest;
}

// A value expanded inside quotes stays one argument unless it holds a double quote (it
// would end the quoted text), a control character (a line break ends the command) or a
// percent sign: Wine's interpreter scans an expanded value once more and pairs its percent
// sign with the next one of the line (Windows does not, but a backup must not depend on
// which interpreter reads the batch). The password is also read by the archiver's own
// argument parser: a backslash before the closing quote would escape it.
std::string PasswordProblem(const std::string& password) {
  if (password.empty()) return "šifra arhive nije upisana";
  if (password.find('"') != std::string::npos) return "šifra sadrži znak \"";
  if (password.find('%') != std::string::npos) return "šifra sadrži znak %";
  for (unsigned char c : password)
    if (c < 0x20) return "šifra sadrži kontrolni znak";
  if (password.back() == '\\') return "šifra završava znakom \\";
  return {};
}

std::string PathProblem(const std::string& path) {
  if (path.find('"') != std::string::npos) return "putanja sadrži znak \"";
  if (path.find('%') != std::string::npos) return "putanja sadrži znak %";
  for (unsigned char c : path)
    if (c < 0x20) return "putanja sadrži kontrolni znak";
  return {};
}

}  // namespace run
