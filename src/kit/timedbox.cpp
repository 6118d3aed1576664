// A message box that closes by itself: a thread timer ends it, so a box shown with nobody
// at the screen never holds the program.
#include <windows.h>

#include <map>

#include "msgbox.h"
#include "text.h"

namespace kit {

namespace {

// One timed box while it is up. Its timer closes this box and nothing else: no quit
// request, which would end whatever loop runs inside the box (a modal window opened from
// it) or be taken for the time-out when it was the program's own.
struct OpenBox {
  HWND box = nullptr;
  bool timedOut = false;
};

// The box a call is about to show: the first dialog window its thread creates.
OpenBox* gAwaited = nullptr;
HHOOK gHook = nullptr;

std::map<UINT_PTR, OpenBox*>& Timers() {
  static std::map<UINT_PTR, OpenBox*> timers;
  return timers;
}

void Unhook() {
  if (gHook) UnhookWindowsHookEx(gHook);
  gHook = nullptr;
  gAwaited = nullptr;
}

LRESULT CALLBACK CatchBox(int code, WPARAM wp, LPARAM lp) {
  HHOOK hook = gHook;
  if (code == HCBT_CREATEWND && gAwaited) {
    wchar_t cls[16] = {};
    GetClassNameW(reinterpret_cast<HWND>(wp), cls, 16);
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lp);
    if (lstrcmpW(cls, L"#32770") == 0 && !(create->lpcs->style & WS_CHILD)) {
      gAwaited->box = reinterpret_cast<HWND>(wp);
      Unhook();
    }
  }
  return CallNextHookEx(hook, code, wp, lp);
}

void CALLBACK TimedMsgTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto it = Timers().find(id);
  if (it == Timers().end()) return;
  OpenBox* open = it->second;
  Timers().erase(it);
  if (!open->box) {
    // Not caught at its creation: the box is this thread's active dialog window.
    HWND active = GetActiveWindow();
    wchar_t cls[16] = {};
    if (active) GetClassNameW(active, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0) open->box = active;
  }
  if (!open->box || !IsWindow(open->box)) return;
  open->timedOut = true;
  // Ends the box's own dialog loop once it next looks; a loop running inside the box goes
  // on until its window is released.
  EndDialog(open->box, 0);
}

}  // namespace

int TimedBox(void* owner, const std::string& text, const std::string& title, unsigned flags,
             unsigned milliseconds) {
  if (HasResponder()) {
    return Respond({"TIMED", title, text, flags, milliseconds}).button;
  }
  OpenBox open;
  Unhook();  // a box that never came (MessageBox failed) leaves nothing awaited
  gAwaited = &open;
  gHook = SetWindowsHookExW(WH_CBT, CatchBox, nullptr, GetCurrentThreadId());
  UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, TimedMsgTimerProc);
  if (timer) Timers()[timer] = &open;
  int result =
      MessageBoxW(static_cast<HWND>(owner), Wide(text).c_str(), Wide(title).c_str(), flags);
  if (gAwaited == &open) Unhook();
  if (timer && Timers().erase(timer)) KillTimer(nullptr, timer);
  // A quit request that ended the box was the program's: it stays queued for its loop.
  return open.timedOut ? 0 : result;
}

}  // namespace kit
