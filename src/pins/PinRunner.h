#pragma once
// The runner as the pins see it: the point that picked-up pins fly after. The runner's folder
// registers how to find it, so the pins depend on nothing above them. With no finder, no
// runner or no pin target there is nothing to fly after.

#include "platform/scene/Transform.h"

namespace seam {

class PinRunner {
 public:
  using Finder = Transform* (*)();
  static void SetFinder(Finder finder);
  static Transform* PinTarget();
};

}  // namespace seam
