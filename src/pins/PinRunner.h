#pragma once
// The runner as the pins see it: the point that picked-up pins fly after. The runner's folder
// hands over how to find it, one finder per world, so the pins depend on nothing above them.
// With no finder, no runner or no pin target there is nothing to fly after.

#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace seam {

class PinRunner {
 public:
  using Finder = Transform* (*)(World&);
  static void SetFinder(World& world, Finder finder);
  static Transform* PinTarget(World& world);

 private:
  struct Slot {
    Finder finder = nullptr;
  };
};

}  // namespace seam
