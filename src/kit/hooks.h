// Hooks the program (or a test) installs into the kit. The kit depends on nothing of ours:
// what a failure or a misspelt name means to the program is the hook's business.
#pragma once
#include <functional>
#include <string>

namespace kit {

// An action (a click, a change, a timer tick, a hot key, a tray item...) ended with an
// exception: `where` names it ("Win1.button1 click", "Win1 timer Timer1"), `what` is the
// exception's text. Without a hook the kit writes only a debugger line. The hook runs
// where the action ran (inside a window message); nothing it throws leaves the kit.
using ErrorHook = std::function<void(const std::string& where, const std::string& what)>;
void SetErrorHook(ErrorHook hook);

// A lookup named a window, control or timer that is not defined: `window` and `name`
// ("" when the window itself is missing). The lookup still reads as empty and sets
// nothing; tests install a hook that fails the test, so a misspelt name is caught.
// IsDefined asks without calling it.
using MissingNameHook = std::function<void(const std::string& window, const std::string& name)>;
void SetMissingNameHook(MissingNameHook hook);

}  // namespace kit
