/*
 * Drains this thread's queue with PeekMessageW through DispatchKit; WM_QUIT sets the quit flag, is
 * posted again with its exit code and ends the draining.
 */
#include "events.h"

#include <windows.h>

#include "window_impl.h"

namespace kit {

namespace {
bool gQuit = false;
}

void DoEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      gQuit = true;
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchKit(msg);
  }
}

bool QuitRequested() { return gQuit; }

}  // namespace kit
