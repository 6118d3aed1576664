/*
 * Keeps one error hook and one missing-name hook in function-local statics. Each failure is first
 * written as a debugger line and then passed to the installed hook, if there is one. An exception
 * from a hook is caught and becomes another debugger line, so reporting never throws.
 */
#include "hooks.h"

#include <windows.h>

#include "text.h"
#include "window_impl.h"

namespace kit {

namespace {
ErrorHook& CurrentErrorHook() {
  static ErrorHook hook;
  return hook;
}
MissingNameHook& CurrentMissingNameHook() {
  static MissingNameHook hook;
  return hook;
}
void Debug(const std::string& text) { OutputDebugStringW(Wide("kit: " + text + "\n").c_str()); }
}  // namespace

void SetErrorHook(ErrorHook hook) { CurrentErrorHook() = std::move(hook); }
void SetMissingNameHook(MissingNameHook hook) { CurrentMissingNameHook() = std::move(hook); }

void ReportActionError(const std::string& where, const std::string& what) {
  Debug("action " + where + " failed: " + what);
  ErrorHook hook = CurrentErrorHook();  // a copy: the hook may replace itself
  if (!hook) return;
  try {
    hook(where, what);
  } catch (...) {
    Debug("the error hook failed too");
  }
}

void ReportMissingName(const std::string& window, const std::string& name) {
  // An empty name means the window itself is missing.
  Debug(name.empty() ? "no window " + window : "no " + name + " in " + window);
  MissingNameHook hook = CurrentMissingNameHook();
  if (!hook) return;
  try {
    hook(window, name);
  } catch (...) {
    Debug("the missing-name hook failed");
  }
}

}  // namespace kit
