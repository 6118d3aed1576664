// Driving a modal window of the program from a test: open it, act inside its own loop,
// press its buttons and keys, take its picture.
#pragma once
#include <functional>
#include <string>

namespace modaltest {

// Calls `open` (which shows the modal `window` and returns when it is closed) and runs `act`
// once inside the window's loop as soon as the window is shown and `ready` (when given)
// holds; a window that `act` leaves open is released then. False when that never came.
bool Drive(const std::string& window, const std::function<void()>& open, std::function<void()> act,
           std::function<bool()> ready = {});

// A click as a user's, and a hot key of the window by its place in the definition (1-based).
void Click(const std::string& window, const std::string& control);
void PressHotKey(const std::string& window, int number);

// Lets window events run for about `ms` milliseconds of real time (a second or two at most).
void Pump(unsigned ms);

// A PNG of the window as the screen shows it, in ScreensFolder(); false when it failed.
bool SavePng(const std::string& window, const std::string& file);
// "<folder of the test program>\screenshots", made when missing.
std::string ScreensFolder();

}  // namespace modaltest
