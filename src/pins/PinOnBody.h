#pragma once
// A pin slot on the runner's body: a child of the runner, hidden until it is called. Called, it
// appears where the picked-up pin arrived and eases back to its resting place on the body. The
// resting place is the slot's local pose when it is first called, recorded once: a flight cut
// short (the tailor gate hides the slot mid-flight) never shifts where later pins settle.

#include <optional>

#include "pins/Pin.h"

namespace seam {

class PinOnBody : public Pin {
 public:
  void DestroyAnim() override;
  // World position and rotation, local scale.
  Pin& SetStartTransform(Vec3 _pos, Quat _rot, Vec3 _scale) override;
  // The destination becomes the resting pose; then the slot is placed at the given pose.
  Pin& SetTarget(Vec3 _pos, Quat _rot, Vec3 _scale) override;

 private:
  std::optional<TargetValue> restingPose;
};

}  // namespace seam
