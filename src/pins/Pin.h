#pragma once
// The base of the two pin kinds: a pin lying on the track and a pin slot on the runner's body.
// Both carry their flights' easing speed in scene data. The setters return the pin itself, so
// SetTarget(...).ActiveAnim(...) reads as one step.

#include <memory>

#include "pins/TargetAnim.h"
#include "pins/TargetValue.h"
#include "platform/scene/Component.h"

namespace seam {

class Pin : public Component {
 public:
  TargetAnim targetAnim;
  // The pose flight's destination; empty until SetTarget.
  std::shared_ptr<TargetValue> target;

  virtual void DestroyAnim() = 0;
  virtual Pin& SetStartTransform(Vec3 _pos, Quat _rot, Vec3 _scale) = 0;
  virtual Pin& SetTarget(Vec3 _pos, Quat _rot, Vec3 _scale) = 0;

  // Shows the pin, then starts on it the pose flight to `target`; afterwards the pin is shown
  // when activeArrive is set and hidden otherwise.
  void ActiveAnim(bool activeArrive);
  // Starts on the pin the chase of `transform` after `chased`; activation is left alone.
  void ActiveAnim(Transform& transform, Transform& chased);
};

}  // namespace seam
