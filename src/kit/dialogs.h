// The kit's ready-made boxes and the shell's dialogs; all go through the responder when a
// test installs one.
#pragma once
#include <string>
#include <vector>

namespace kit {

// Owned by the active window, system-modal and on top.
void MsgBox(const std::string& text, const std::string& title = "");          // plain, OK
void MsgInfo(const std::string& text, const std::string& title = "Information");
void MsgStop(const std::string& text, const std::string& title = "Stop");
void MsgExclamation(const std::string& text, const std::string& title = "Alert");
bool MsgYesNo(const std::string& text, const std::string& title = "");        // true = Yes
bool MsgOkCancel(const std::string& text, const std::string& title = "");     // true = OK
bool MsgRetryCancel(const std::string& text, const std::string& title = "");  // true = Retry

// Refuses a text with letters outside Windows-1250, in which the program keeps every text:
// a stop box names them (and, with `showText`, the text itself), for the user to choose
// another name.
void MsgUnmappable(const std::wstring& text, bool showText = true);

struct FolderDialogDef {
  void* owner = nullptr;
  std::string caption;      // dialog caption (older style only)
  std::string instruction;  // text above the tree
  bool rootDrives = false;  // the computer's drives as root (else the desktop)
  std::string startFolder;  // preselected folder, "" none
  bool newStyle = false;    // newer style with an edit box
  bool statusText = false;  // status line showing the folder being selected
  bool validate = false;    // a typed name that is no folder is refused: a beep, the dialog
                            // stays open (newer style only, where names can be typed)
};
// The chosen folder, or "" when cancelled or refused (a name outside Windows-1250). A
// responder sees kind "FOLDER" with the dialog's BIF_ flags in `flags`.
std::string BrowseForFolder(const FolderDialogDef& def);

struct FileFilter {
  std::string name;
  std::string pattern;
};
struct FileDialogDef {
  void* owner = nullptr;
  std::string title;
  std::string startFolder;  // "" = current folder
  std::vector<FileFilter> filters;
  bool mustExist = true;
  bool keepCurrentFolder = true;
};
// The chosen file, or "" when cancelled or refused (a name outside Windows-1250).
std::string GetOpenFile(const FileDialogDef& def);

// The shell's open (ShellExecute); with a responder installed it is reported as a "SHELL"
// request (title = verb + " " + file, text = parameters) and nothing is started.
// Returns the ShellExecute result (> 32 success).
// With a responder, an answer of IDOK counts as success (33); any other button value is
// returned as the failure code.
long long ShellOpen(const std::string& verb, const std::string& file,
                    const std::string& parameters = "", const std::string& folder = "",
                    int show = 1);

// The program's help file. Setting it checks the file: a missing file gives an exclamation
// box titled "Warning" ("Help file " + path + " is not found!"), one that cannot be opened
// an exclamation box titled "Alert" ("Error opening of help file. Error: " + the error
// number in two characters); either way no help file is set and false is returned.
// With `boxMs` > 0 the box closes by itself after that time (for a program nobody watches).
bool SetHelpFile(const std::string& path, unsigned boxMs = 0);
std::string HelpFile();  // "" = none

}  // namespace kit
