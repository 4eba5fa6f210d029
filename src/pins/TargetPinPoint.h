#pragma once
// The trigger volume at the runner's pin point. A pin that enters it stops chasing, calls a
// pin of the runner's own set to where it arrived, and vanishes. Anything else that enters is
// ignored.

#include "pins/PinController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class Collider;

class TargetPinPoint : public Component {
 public:
  Ref<PinController> pinController;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace seam
