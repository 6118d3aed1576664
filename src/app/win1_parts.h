// Building blocks of the main window's definition, shared by win1.cpp and the page files.
#pragma once
#include <string>
#include <vector>

#include "app/app.h"
#include "kit/window.h"

namespace app::win1 {

constexpr const char* kWindow = "Win1";
constexpr const char* kTab = "Tab_1";

using kit::MakeControl;
// The same control on a page of Tab_1 (place relative to the tab control).
kit::ControlDef OnPage(int page, kit::ControlDef def);

// Change action of a control that holds a setting: the Save buttons come on.
kit::Action Edited();
// `first`, then the Save buttons come on.
kit::Action ThenEdited(void (*first)());

// A folder as Explorer's one argument: quoted, its own double quotes removed, so no
// character of a path can add a switch or a second folder. "" stays "".
std::string ExplorerArgument(const std::string& path);

// The pages of Tab_1, appended in the order their controls are created (the Tab order).
void AddFilesPage(std::vector<kit::ControlDef>& controls);
void AddOptionsPage(std::vector<kit::ControlDef>& controls, const std::string& runDaysCaption);
void AddMailPage(std::vector<kit::ControlDef>& controls);
void AddDiscPage(std::vector<kit::ControlDef>& controls, const std::string& burnDaysCaption);

}  // namespace app::win1
