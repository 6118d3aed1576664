// PNG pictures of windows on the test display, for a person to look at.
#pragma once
#include <windows.h>

#include <string>

namespace kittest {

// Saves what the screen shows of the window (frame included) as a PNG file.
bool SaveWindowPng(HWND window, const std::string& path);

}  // namespace kittest
