// The surface a long piece of work shows its progress on: the labels lab1..lab4 of the
// progress window, its bar and its cancel button. The progress window implements it, the
// run and the disc and image stage report through it, tests record it.
#pragma once
#include <string>

namespace kit {

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Label(int n, const std::string& text) = 0;
  virtual void Bold(int n, bool bold) = 0;
  virtual void Bar(int position) = 0;  // in the bar's range, 0 .. 100 unless BarRange set it
  virtual void ShowCancel(bool visible) = 0;
  // The disc stage's: the bar's range 0 .. maximum, and the cancel button once pressed
  // (disabled, with this caption). Surfaces without them take nothing.
  virtual void BarRange(int maximum) {}
  virtual void CancelPressed(const std::string& caption) {}
  // Lets pending events run; cheap when called often (it pumps only when some
  // milliseconds have passed since the last pump).
  virtual void Pump() = 0;
};

}  // namespace kit
