// The kit's message loops. Every one routes keys through dialog navigation and leaves a
// quit request on the queue for the program's own loop.
#include <windows.h>

#include "window_impl.h"

namespace kit {

bool gMainEnded = false;
int gExitCode = 0;

namespace {
bool IsDialogBox(HWND hwnd) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  return lstrcmpW(cls, L"#32770") == 0;
}
}  // namespace

void DispatchKit(MSG& msg) {
  if (msg.hwnd && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    // Page keys belong to the active window only.
    if (Window* w = Window::FromHwnd(root); w && root == GetActiveWindow() && PageKey(*w, msg))
      return;
    if (root && (Window::FromHwnd(root) || IsDialogBox(root)) && IsDialogMessageW(root, &msg))
      return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void ModalLoop(const std::shared_ptr<Window>& w) {
  MSG msg;
  while (!w->released) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the program's loop ends on it
      return;
    }
    if (got == -1) return;
    DispatchKit(msg);
  }
}

int RunEventLoop() {
  if (gMainEnded) return gExitCode;
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    DispatchKit(msg);
  }
  gMainEnded = true;
  gExitCode = got == 0 ? static_cast<int>(msg.wParam) : 0;
  return gExitCode;
}

}  // namespace kit
