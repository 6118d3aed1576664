// Runs a test's steps from inside a modal window's own loop, once the window shows.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "kit/kit.h"

namespace mediatest {

// Calls `open` (which shows `window` modally and returns once it is closed) and runs `act`
// inside the window's loop as soon as it is visible; the window is then released. False
// when the window never showed up.
inline bool InModal(const std::string& window, const std::function<void()>& open,
                    std::function<void()> act) {
  static std::string name;
  static std::function<void()> pending;
  static int ticks;
  name = window;
  pending = std::move(act);
  ticks = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    if (!pending) return;
    if (kit::IsDefined(name) && kit::IsVisible(name)) {
      auto run = std::move(pending);
      pending = nullptr;
      run();
      kit::Release(name);
    } else if (++ticks > 150) {
      pending = nullptr;
    }
  });
  open();
  KillTimer(nullptr, timer);
  bool shown = !pending && ticks <= 150;
  pending = nullptr;
  return shown;
}

}  // namespace mediatest
