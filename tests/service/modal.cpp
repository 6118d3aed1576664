/*
 * Runs a test action inside a modal window's own message loop, and presses, pumps and captures
 * that window. Drive stores the action in one static Pending record and starts a 20 ms thread
 * timer. It then calls open, whose modal loop dispatches the timer to Tick. Once the window is
 * defined and visible, and ready holds if it was given, Tick stops the timer, runs the action, and
 * releases the window if the action left it open. Drive clears the record when open returns, so
 * only one Drive may run at a time.
 */
#include "modal.h"

#include <windows.h>

#include "kit/kit.h"
#include "screenshot.h"
#include "testsupport.h"

namespace modaltest {

namespace {

struct Pending {
  std::string window;
  std::function<void()> act;
  std::function<bool()> ready;
  int ticks = 0;
};

Pending& Waiting() {
  static Pending p;
  return p;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
  Pending& p = Waiting();
  if (!p.act) return;
  if (kit::IsDefined(p.window) && kit::IsVisible(p.window) && (!p.ready || p.ready())) {
    KillTimer(nullptr, id);
    // The action is taken out of the record before it runs, so a tick dispatched by a loop inside
    // the action finds no action and returns at once.
    auto act = std::move(p.act);
    p.act = nullptr;
    act();
    if (kit::IsDefined(p.window)) kit::Release(p.window);  // the act may have closed it
  } else if (++p.ticks > 250) {  // five seconds and no window: give up
    KillTimer(nullptr, id);
    p.act = nullptr;
    if (kit::IsDefined(p.window)) kit::Release(p.window);
  }
}

}  // namespace

bool Drive(const std::string& window, const std::function<void()>& open, std::function<void()> act,
           std::function<bool()> ready) {
  Pending& p = Waiting();
  p.window = window;
  p.ready = std::move(ready);
  p.act = std::move(act);
  p.ticks = 0;
  bool shown = false;
  // The wrapper sets the flag Drive returns; it captures a local by reference, which holds because
  // the record is cleared before Drive returns.
  p.act = [inner = std::move(p.act), &shown] {
    shown = true;
    inner();
  };
  UINT_PTR tick = SetTimer(nullptr, 0, 20, Tick);
  open();
  // Stops the timer also when the window never appeared and Tick was still polling as open
  // returned.
  KillTimer(nullptr, tick);
  p.act = nullptr;
  p.ready = nullptr;
  return shown;
}

void Click(const std::string& window, const std::string& control) {
  SendMessageW(static_cast<HWND>(kit::Handle(window, control)), BM_CLICK, 0, 0);
}

void PressHotKey(const std::string& window, int number) {
  PostMessageW(static_cast<HWND>(kit::Handle(window)), WM_HOTKEY, number, 0);
}

void Pump(unsigned ms) {
  DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
  while (GetTickCount() - start < ms) {
    kit::DoEvents();
    Sleep(10);
  }
}

std::string ScreensFolder() {
  std::string folder = testsupport::ProgramFolder() + "\\screenshots";
  // The result is not checked, so an existing folder still yields its path.
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  return folder;
}

bool SavePng(const std::string& window, const std::string& file) {
  HWND h = static_cast<HWND>(kit::Handle(window));
  if (!h) return false;
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // Gives the paint messages raised by the redraw time to be handled before the capture.
  Pump(200);
  return kittest::SaveWindowPng(h, ScreensFolder() + "\\" + file);
}

}  // namespace modaltest
