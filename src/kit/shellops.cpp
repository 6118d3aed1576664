// The window layer's three small operations: drop target, drop handle, centring.
#include <windows.h>

#include <shellapi.h>

#include "window.h"

namespace kit {

// Does nothing for a null handle. Otherwise it turns file dropping on or off for the window.
void DRAGACCEPTFILES(void* hWnd, bool lAccept) {
  if (hWnd) DragAcceptFiles(static_cast<HWND>(hWnd), lAccept ? TRUE : FALSE);
}

void DRAGFINISH(void* hDrop) {
  if (hDrop) DragFinish(static_cast<HDROP>(hDrop));
}

// The top-left corner that centres a w by h box in a W by H area, one pixel lower than exact:
// 300x200 in 1920x1040 gives (810, 421).
Point CenteredPlace(int w, int h, int W, int H) { return Point{(W - w) / 2, (H - h) / 2 + 1}; }

// Keeps the window's size. A null handle or a failed query leaves the window where it is.
void C_CENTER(void* hWnd, bool lParent) {
  HWND hwnd = static_cast<HWND>(hWnd);
  RECT r{}, area{};
  if (!hwnd || !GetWindowRect(hwnd, &r)) return;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return;
  Point p = CenteredPlace(r.right - r.left, r.bottom - r.top, area.right - area.left,
                          area.bottom - area.top);
  SetWindowPos(hwnd, HWND_TOP, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace kit
