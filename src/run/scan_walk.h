// The walk of DIRECTORYRECURSE lets events run while a scan that PREGLEDAJ started lasts:
// listing a large tree takes seconds before the first entry is examined.
#pragma once
#include "run/context.h"

namespace run::data {

class WalkPump {
 public:
  explicit WalkPump(Progress& progress);
  ~WalkPump();
  WalkPump(const WalkPump&) = delete;
  WalkPump& operator=(const WalkPump&) = delete;

 private:
  Progress* previous_;
};

}  // namespace run::data
