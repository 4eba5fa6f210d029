#pragma once
// How a gate reaches the runner: through the runner singleton. With no runner the gate's
// dress and pin actions are skipped quietly; a runner whose dress or pin controller is gone
// is a scene fault, logged by the gate that meets it.

#include "dress/Dress.h"
#include "pins/PinController.h"
#include "platform/scene/Component.h"

namespace seam {

struct GateTarget {
  static Dress* RunnerDress(const Component& gate);
  static PinController* RunnerPins(const Component& gate);
};

}  // namespace seam
