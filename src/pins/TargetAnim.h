#pragma once
// Builds the flights of a pin; the caller starts each returned routine on its own component,
// so a flight ends at the latest when that component's object is hidden.
//  - The pose flight eases a transform's local pose towards a TargetValue for 3 seconds of
//    summed frame time, whether or not it has arrived, then shows or hides the object. It never
//    reads the run flag, so DisableAnim does not cut it short.
//  - The chase follows another, moving transform (position only) until the run flag is cleared.
// Starting either flight sets the one run flag; clearing it ends every chase of this object at
// its next step.

#include <memory>

#include "pins/TargetValue.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Transform.h"

namespace seam {

class TargetAnim {
 public:
  static constexpr double kPoseSeconds = 3.0;

  // Share of the remaining way per step: frame time × speed, held to 0..1.
  float speed = 5;

  Routine Run(Transform& transform, std::shared_ptr<TargetValue> target, bool activeArrive);
  Routine Run(Transform& transform, Transform& target);
  void DisableAnim() { animEnable = false; }
  bool AnimEnabled() const { return animEnable; }

 private:
  bool animEnable = false;
};

}  // namespace seam
