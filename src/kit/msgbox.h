// Message boxes and the responder seam. With a responder installed (tests), every box and
// common dialog is reported to it and its answer is taken as the box's result; without
// one, the real box is shown.
#pragma once
#include <functional>
#include <string>

namespace kit {

struct BoxRequest {
  std::string kind;    // "MSGBOX", "INFO", "STOP", "EXCLAMATION", "YESNO", "OKCANCEL",
                       // "RETRYCANCEL", "TIMED", "FOLDER", "FILE", "SHELL"
  std::string title;   // Windows-1250
  std::string text;    // Windows-1250
  unsigned flags = 0;  // MessageBox flags of a box
  unsigned milliseconds = 0;  // a timed box's time
  std::string folder;         // a dialog's start folder
};

// A box's answer: the button identifier (IDOK, IDYES, ...; 0 for a timed box's time-out);
// a dialog's answer is the chosen path in `path` (empty = cancelled).
struct BoxAnswer {
  int button = 1;
  std::string path;
  std::wstring widePath;  // a dialog's answer as the shell gives it, when set (a name that
                          // Windows-1250 cannot hold)
};

using Responder = std::function<BoxAnswer(const BoxRequest&)>;

void SetResponder(Responder responder);
void ClearResponder();
bool HasResponder();
// Reports a request to the installed responder; call only when HasResponder().
BoxAnswer Respond(const BoxRequest& request);

// Kind name of a MessageBox flag set (icon and buttons), as the responder sees it.
std::string KindOfFlags(unsigned flags);

// A real MessageBox (through the responder when one is installed); owner may be null.
int ShowBox(void* owner, const std::string& text, const std::string& title, unsigned flags);
// The same for a text that may hold letters outside Windows-1250 (the responder gets it
// converted, with "?" for those).
int ShowBoxWide(void* owner, const std::wstring& text, const std::string& title, unsigned flags);

// A MessageBox that its own timer closes after `milliseconds`; the button pressed, or 0 when
// the time ran out. The responder sees it as kind "TIMED" with the box's flags and time.
int TimedBox(void* owner, const std::string& text, const std::string& title, unsigned flags,
             unsigned milliseconds);

}  // namespace kit
