// Message boxes that close by themselves, for paths that run with nobody at the screen.
#pragma once
#include <string>

namespace reporting {

// Picks the timed box by kind ("RETRYCANCEL", "OKCANCEL", "YESNO", "YESNO_ID", "INFO",
// "STOP", "EXCLAMATION", anything else plain) and closes it after `seconds`. The result is
// the button pressed, or 0 when the time ran out (always 0 for the OK-only kinds).
int MSGT(double seconds, const std::string& text, const std::string& title = "",
         const std::string& kind = "MSGBOX");

int C_T_MSGRETRYCANCEL(const std::string& text, const std::string& title, unsigned ms);
int C_T_MSGOKCANCEL(const std::string& text, const std::string& title, unsigned ms);
int C_T_MSGYESNO(const std::string& text, const std::string& title, unsigned ms);
int C_T_MSGYESNO_ID(const std::string& text, const std::string& title, unsigned ms);
void C_T_MSGINFO(const std::string& text, const std::string& title, unsigned ms);
void C_T_MSGSTOP(const std::string& text, const std::string& title, unsigned ms);
void C_T_MSGEXCLAMATION(const std::string& text, const std::string& title, unsigned ms);
void C_T_MSGBOX(const std::string& text, const std::string& title, unsigned ms);

// A message box under a thread timer; 0 when the timer closed it.
int TimedMessageBox(void* owner, const std::string& text, const std::string& title,
                    unsigned flags, unsigned milliseconds);

}  // namespace reporting
