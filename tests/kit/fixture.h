// Helpers of the kit's tests: message pumping and windows released at the end of a test.
#pragma once
#include <windows.h>

#include <string>

#include "kit/kit.h"

namespace kittest {

// Dispatches pending messages; a quit request left by a test is dropped.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps for about `ms` milliseconds (window timers need real time to pass).
inline void PumpFor(unsigned ms) {
  ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  Pump();
}

// Releases the named window (if still defined) when the test ends.
class Released {
 public:
  explicit Released(std::string name) : name_(std::move(name)) {}
  ~Released() {
    if (kit::IsDefined(name_)) kit::Release(name_);
    Pump();
  }
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;

 private:
  std::string name_;
};

inline HWND H(const std::string& window, const std::string& control) {
  return static_cast<HWND>(kit::Handle(window, control));
}
inline HWND H(const std::string& window) { return static_cast<HWND>(kit::Handle(window)); }

// Place of a control in its window's client area.
inline RECT ClientPlace(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline kit::ControlDef Def(kit::ControlKind kind, const std::string& name, int x = 10,
                           int y = 10) {
  kit::ControlDef d;
  d.kind = kind;
  d.name = name;
  d.x = x;
  d.y = y;
  return d;
}

}  // namespace kittest
