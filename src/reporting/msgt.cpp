/*
 * Shows message boxes that close themselves after a set time, using a thread timer. When the timer
 * fires it posts a quit message, which ends the message box's modal loop. TimedMessageBox then
 * removes that quit message and returns 0. MSGT maps a kind name to box flags, and each C_T_
 * wrapper passes fixed flags with no owner window. When kit has a responder, the request goes to
 * it and no box is shown.
 */
#include "msgt.h"

#include <windows.h>

#include "kit/msgbox.h"
#include "kit/text.h"

namespace reporting {

namespace {

// Runs when the timer fires, from inside the message box's own message loop, and asks that loop to
// end.
void CALLBACK TimedMsgTimerProc(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

// Maps a kind name accepted by MSGT to the flags passed to MessageBoxW.
struct Kind {
  const char* name;
  unsigned flags;
};
constexpr Kind kKinds[] = {
    {"RETRYCANCEL", 0x1025}, {"OKCANCEL", 0x1021}, {"YESNO", 0x1024}, {"YESNO_ID", 0x1124},
    {"INFO", 0x1040},        {"STOP", 0x1010},     {"EXCLAMATION", 0x1030},
};
// Flags used for any kind not listed in kKinds. Every kKinds entry also contains this bit.
constexpr unsigned kPlainFlags = 0x1000;

}  // namespace

int TimedMessageBox(void* owner, const std::string& text, const std::string& title,
                    unsigned flags, unsigned milliseconds) {
  if (kit::HasResponder()) {
    // The responder gets the tag "TIMED" with title, text, flags and time, and its button value is
    // returned without showing a box.
    return kit::Respond({"TIMED", title, text, flags, milliseconds}).button;
  }
  UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, TimedMsgTimerProc);
  int result = MessageBoxW(static_cast<HWND>(owner), kit::Wide(text).c_str(),
                           kit::Wide(title).c_str(), flags);
  // The timer is killed even when the user answered in time, so a late tick cannot post a quit to
  // the program.
  if (timer) KillTimer(nullptr, timer);
  // The quit request that closed the box must not reach the program's main loop.
  MSG msg;
  if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return 0;
  return result;
}

// These flags match the RETRYCANCEL entry in kKinds. Each wrapper below repeats its kind's flags
// in the same way.
int C_T_MSGRETRYCANCEL(const std::string& text, const std::string& title, unsigned ms) {
  return TimedMessageBox(nullptr, text, title, 0x1025, ms);
}
int C_T_MSGOKCANCEL(const std::string& text, const std::string& title, unsigned ms) {
  return TimedMessageBox(nullptr, text, title, 0x1021, ms);
}
int C_T_MSGYESNO(const std::string& text, const std::string& title, unsigned ms) {
  return TimedMessageBox(nullptr, text, title, 0x1024, ms);
}
int C_T_MSGYESNO_ID(const std::string& text, const std::string& title, unsigned ms) {
  return TimedMessageBox(nullptr, text, title, 0x1124, ms);
}
void C_T_MSGINFO(const std::string& text, const std::string& title, unsigned ms) {
  TimedMessageBox(nullptr, text, title, 0x1040, ms);
}
void C_T_MSGSTOP(const std::string& text, const std::string& title, unsigned ms) {
  TimedMessageBox(nullptr, text, title, 0x1010, ms);
}
void C_T_MSGEXCLAMATION(const std::string& text, const std::string& title, unsigned ms) {
  TimedMessageBox(nullptr, text, title, 0x1030, ms);
}
void C_T_MSGBOX(const std::string& text, const std::string& title, unsigned ms) {
  TimedMessageBox(nullptr, text, title, kPlainFlags, ms);
}

int MSGT(double seconds, const std::string& text, const std::string& title,
         const std::string& kind) {
  std::string shown = text;
  // Text that is empty or only whitespace gets "Empty string!" appended, so the box is never
  // blank.
  if (shown.find_first_not_of(" \t\r\n") == std::string::npos) shown += "Empty string!";
  std::string upper = kit::Upper(kind);
  // Seconds are converted to milliseconds; for example, 2.5 gives 2500. Zero or negative seconds
  // give 0.
  unsigned ms = seconds > 0 ? static_cast<unsigned>(seconds * 1000) : 0;
  unsigned flags = kPlainFlags;
  // Matching is exact after uppercasing, so "yesno" selects YESNO. An unknown name keeps the plain
  // flags.
  for (const Kind& k : kKinds) {
    if (upper == k.name) flags = k.flags;
  }
  int result = TimedMessageBox(nullptr, shown, title, flags, ms);
  // The OK-only kinds give no result of their own.
  return (flags & MB_TYPEMASK) == MB_OK ? 0 : result;
}

}  // namespace reporting
