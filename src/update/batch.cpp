// The self-replacing batch updbck.bat.
#include "kit/batch.h"
#include "update/update.h"

namespace update {

namespace {

int& Pauses() {
  static int pauses = 4;
  return pauses;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

void SetBatchPauses(int pauses) { Pauses() = pauses; }

std::vector<std::string> BatchLines(const std::string& programFolder, int pauses) {
  if (pauses <= 0) pauses = Pauses();
  const std::string wait = "ping 127.0.0.1 -n " + std::to_string(pauses) + " >>nul";
  const std::string& p = programFolder;
  const std::string newFile = Quoted(p + "\\backup.new");
  // What the batch did, for the program it starts to log (AtStartUp): a word of its own.
  const std::string result = ">" + Quoted(p + "\\" + kBatchResultFile) + " echo ";
  // Begun as the run's batches are: delayed expansion off, so a ! in the folder's path stays
  // a plain character whatever the registry turns on, and no variable of the environment
  // stands in for one of the interpreter's dynamic values.
  std::vector<std::string> lines = {"@echo off", "setlocal EnableExtensions DisableDelayedExpansion"};
  for (const char* name : kit::kShellDynamicNames) lines.push_back(std::string("set ") + name + "=");
  // Every file by its full, quoted path: the batch works on the program's own folder
  // whatever folder cmd starts in, and a blank in the path cannot split an argument.
  // "start" takes its first quoted argument as a title, hence the empty one.
  lines.insert(lines.end(), {
      "echo Instaliram novu verziju ...",
      wait,
      "echo " + kit::ConsoleMessage("Pričekajte trenutak ..."),
      wait,
      "cd /d " + Quoted(p),
      "if exist " + newFile + " goto radi",
      result + kBatchNoFile,
      "goto kraj",
      ":radi",
      "echo Radim ...",
      // A folder named backup.old stays as it is (the renames then fail and the program
      // in use starts again); no delete waits for a key.
      " " + kit::QuietDelete(p + "\\backup.old"),
      " rename " + Quoted(p + "\\backup.exe") + " backup.old >>nul",
      " rename " + Quoted(p + "\\backup.new") + " backup.exe >>nul",
      " if exist " + newFile + " goto nije",
      " " + result + kBatchInstalled,
      " goto kraj",
      ":nije",
      " " + result + kBatchNotSwapped,
      ":kraj",
      " echo Kraj ",
      " start \"\" " + Quoted(p + "\\backup.exe"),
  });
  return lines;
}

}  // namespace update
