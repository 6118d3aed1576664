// The progress window win2 and its progress surface. Internal to src/run.
#pragma once
#include <string>

#include "kit/window.h"
#include "run/context.h"

namespace run {

// Defines win2 for a run of `mode`, placed by mode (beside Win1 only for an archive run
// from the Start button), with lab3 disabled unless CD/DVD writing is on.
bool DefineWin2(const std::string& mode, bool archiveMode, bool discWriting, kit::Action onInit);

// Writes win2's controls by name, and nothing once the window is gone.
class Win2Progress : public Progress {
 public:
  void Label(int n, const std::string& text) override;
  void Bold(int n, bool bold) override;
  void Bar(int percent) override;
  void ShowCancel(bool visible) override;
  void BarRange(int maximum) override;
  void CancelPressed(const std::string& caption) override;
  void Pump() override;

 private:
  unsigned long long lastPump_ = 0;
};

}  // namespace run
