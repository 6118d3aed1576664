// Batch files the program writes and starts: the service's install and remove batches and
// the update's self-replacing batch. cmd reads a batch in the console's OEM code page (852
// on a Croatian Windows; Wine's cmd does the same, in the OEM page of its locale), so the
// Windows-1250 text is converted to that page on the way out, and text that would change
// what a line does is refused before anything is written.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reporting {

// The first character of `text` that a quoted batch item cannot carry faithfully (cmd's
// own characters % " ^ & | < > !, control characters, letters that the OEM code page
// lacks), as Windows-1250 text; "" when every character is safe.
std::string BatchUnsafeChar(std::string_view text);

// Windows-1250 text as bytes of the OEM code page; false when a character has no form there.
bool ToConsolePage(std::string_view text, std::string& out);

// A message for an echo line: each letter that the OEM code page lacks becomes its plain
// letter (č becomes c on an English Windows; a Croatian one keeps it), others a "?".
std::string ConsoleMessage(std::string_view text);

// Writes the lines, each ending in CR LF, then one 0x1A byte, replacing
// the file, in the OEM code page. False when a line cannot be converted or the file cannot
// be written.
bool WriteBatch(const std::string& path, const std::vector<std::string>& lines);

// A started batch: its process, owned.
class BatchProcess {
 public:
  bool started() const { return static_cast<bool>(process_); }
  unsigned long error() const { return error_; }  // the system's error when not started
  // Waits (letting window events run) until the batch has ended or `limitMs` of elapsed
  // time have passed; true when it ended.
  bool Wait(int64_t limitMs) const;

 private:
  friend BatchProcess StartBatch(const std::string&, const std::string&);
  std::shared_ptr<void> process_;  // a kit::Process, shared by copies
  unsigned long error_ = 0;
};

// Starts the batch with cmd.exe in `folder`, without a console window: a batch started
// through the shell is read in a different code page under Wine, and nobody needs to see
// its lines. Does not wait.
BatchProcess StartBatch(const std::string& path, const std::string& folder);

}  // namespace reporting
