// A minimal Win1 for the tray, scheduler and dialog tests: just the controls, timer and
// tray icon these routines touch, defined through the kit. Also records the settings saves.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace testwin1 {

// Defines and shows the test Win1 once per process (an ordinary window, so releasing it
// never ends the test program).
void Ensure();

// Every GETPARAM call since the last Reset: its lSave argument.
std::vector<bool>& SaveCalls();

// Calls `open` (which shows the modal `window` and returns when it is closed) and runs `act`
// once from inside the window's own loop as soon as the window is shown. When `act` leaves
// the window open it is released after about two seconds. False when the window never
// showed up or had to be released that way.
bool DriveModal(const std::string& window, const std::function<void()>& open,
                std::function<void()> act);

// Presses a button or check box as a user's click does.
void Click(const std::string& window, const std::string& control);
// The close box of a window.
void CloseBox(const std::string& window);

// Saves a PNG of the window as it is on the screen; false when it could not.
bool SavePng(const std::string& window, const std::string& file);
// Folder for pictures beside the test program ("<program folder>\screens").
std::string ScreensFolder();

}  // namespace testwin1
