// End-to-end runs of backup.exe: a program folder laid out with the program, the archiver
// stand-ins, a Backup.ini and a source tree declared as data; the program started with a
// command-line word and test variables in its environment; boxes read off the screen and
// answered; and the Linux readers (bsdtar, unar, unzip) run on what it wrote.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "testsupport.h"

namespace e2e {

// One file of a source tree: a path below the tree's root, its content, how many days
// before the test clock's day it was last written, and whether it is hidden.
struct SourceFile {
  std::string path;
  std::string content = "data";
  int ageDays = 0;
  bool hidden = false;
};

// The keys of section Main a test sets; everything else takes the fixture's defaults.
using Keys = std::map<std::string, std::string>;

struct Box {
  std::string title, text;
};

// What one program run left behind.
struct Outcome {
  long exitCode = -1;        // -1: the program did not end in time (it is then ended)
  std::vector<Box> boxes;    // boxes seen on the screen, in order
};

class ProgramDir {
 public:
  // A program folder `name` with backup.exe (the test build), winrar.exe, rar.exe and a
  // help file, a source tree "src" and a target folder "target" beside it.
  explicit ProgramDir(const std::string& name = "prog");
  ~ProgramDir();
  const std::string& path() const { return program_; }
  std::string operator/(const std::string& name) const { return program_ + "\\" + name; }
  // The folder that holds the program folder, the tree and the target.
  const testsupport::TempDir& base() const { return dir_; }
  std::string Source() const { return source_; }
  std::string Target() const { return target_; }

  // Backup.ini: the defaults of a run into Target() of the tree Source(), with `keys` over
  // them (Windows-1250 text).
  void WriteIni(const Keys& keys);
  // Files below Source() (folders made as needed); the write times set back by their age.
  void AddSources(const std::vector<SourceFile>& files);
  // standin.ini beside the stand-ins.
  void StandinControls(const std::string& ini);

  // Starts backup.exe with `word` and the environment variables `env` set, answers every
  // box with its first button (recording it), and waits up to `ms` for the program to end
  // (generous: a run with a hanging packer lasts a minute, longer on a loaded machine).
  Outcome Run(const std::string& word, const std::map<std::string, std::string>& env = {},
              DWORD ms = 180000);
  // Starts the program and leaves it running (Stop ends it); boxes are answered by Poll.
  bool Start(const std::string& word, const std::map<std::string, std::string>& env = {});
  // A second backup.exe in the same folder, left running; the caller owns the handles.
  bool StartAnother(const std::string& word, const std::map<std::string, std::string>& env,
                    PROCESS_INFORMATION& pi);
  // Answers pending boxes; true while the program runs.
  bool Poll(Outcome& seen);
  long Stop();
  DWORD pid() const { return pi_.dwProcessId; }

  // Fields of backup.log, one per line.
  std::vector<std::string> Log() const;
  bool LogHas(const std::string& field) const;

 private:
  testsupport::TempDir dir_;
  std::string program_, source_, target_;
  PROCESS_INFORMATION pi_{};
};

// Runs a Linux command line through /bin/sh; its standard output and error.
std::string Unix(const std::string& command);
// Wine's Unix path of a Windows path, quoted for the shell.
std::string UnixPath(const std::string& windowsPath);
// bsdtar's listing of an archive, one name per line.
std::vector<std::string> ArchiveNames(const std::string& archive);
// The whole report file as UTF-8-free Windows-1250 text.
std::string Text(const std::string& file);
// The test clock every run gets (BACKUP_TEST_CLOCK) unless a test gives its own: a
// Wednesday, so names carry 040326.
constexpr const char* kClock = "2026-03-04 10:00:00";
constexpr const char* kDate = "040326";
// Sets a file's last write to `days` before the test clock's day.
void SetAge(const std::string& file, int days);

}  // namespace e2e
