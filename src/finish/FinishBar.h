#pragma once
// The finish's rising bar: its local scale y is its height. A rise grows it at `speed` per
// second to the target (ending exactly there), rests 2 seconds and raises the finish's
// onBarStop. A bar without a positive speed snaps to its target at once.

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class FinishBar : public Component {
 public:
  static constexpr double kRestSeconds = 2.0;

  Ref<SceneObject> bar;
  // Growth of the bar's local scale y per second of frame time; must be above 0.
  float speed = 1;

  void Target(float targetUp);

 private:
  Routine Rise(float targetUp);
};

}  // namespace seam
