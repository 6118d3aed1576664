/*
 * Holds one process-wide responder and sends every ShowBox call either to it or to MessageBoxW. A
 * request to the responder carries a kind taken from the flags, the title and the narrowed text,
 * and the responder's button becomes the box's result.
 */
#include "msgbox.h"

#include <windows.h>

#include "text.h"

namespace kit {

namespace {
Responder& Current() {
  static Responder responder;
  return responder;
}
}  // namespace

void SetResponder(Responder responder) { Current() = std::move(responder); }
void ClearResponder() { Current() = nullptr; }
bool HasResponder() { return static_cast<bool>(Current()); }
BoxAnswer Respond(const BoxRequest& request) { return Current()(request); }

std::string KindOfFlags(unsigned flags) {
  // Button sets are checked before icons, so MB_YESNO with MB_ICONSTOP reports YESNO; MB_OK falls
  // through to the icon and gives MSGBOX when no known icon is set.
  switch (flags & MB_TYPEMASK) {
    case MB_YESNO: return "YESNO";
    case MB_OKCANCEL: return "OKCANCEL";
    case MB_RETRYCANCEL: return "RETRYCANCEL";
    default: break;
  }
  switch (flags & MB_ICONMASK) {
    case MB_ICONINFORMATION: return "INFO";
    case MB_ICONSTOP: return "STOP";
    case MB_ICONEXCLAMATION: return "EXCLAMATION";
    default: return "MSGBOX";
  }
}

int ShowBox(void* owner, const std::string& text, const std::string& title, unsigned flags) {
  return ShowBoxWide(owner, Wide(text), title, flags);
}

int ShowBoxWide(void* owner, const std::wstring& text, const std::string& title, unsigned flags) {
  if (HasResponder()) return Respond({KindOfFlags(flags), title, Narrow(text), flags, 0}).button;
  return MessageBoxW(static_cast<HWND>(owner), text.c_str(), Wide(title).c_str(), flags);
}

}  // namespace kit
