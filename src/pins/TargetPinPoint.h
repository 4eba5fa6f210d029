#pragma once
// The trigger volume at the runner's pin point. A pin that enters it stops chasing, calls a
// pin of the runner's own set to where it arrived, and vanishes; then `onArrive` is raised
// (the "+1", the pin's flight to its counter and its sound hang on it). Anything else that
// enters is ignored.

#include "pins/PinController.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class Collider;

class TargetPinPoint : public Component {
 public:
  Ref<PinController> pinController;
  // Once per pin arrived, also when no pin of the runner was free to take its place.
  SceneEvent<> onArrive;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace seam
