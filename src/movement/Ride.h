#pragma once
// A vehicle the runner rides for a stretch of track. From the first contact with its volume it
// keeps itself under the runner's body and writes the runner's swap from her sideways movement
// each frame (positive to +x, negative to -x, 0 while she holds her line), so a WheelDirection
// on it turns it, and its wheels, with her steering. After `distance` units along the track she
// steps off: the vehicle stays where she left it and swap is 0 again. `onBoard` is raised once,
// when she boards.

#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"

namespace seam {

class Collider;

class Ride : public Component {
 public:
  // Track units (world z) ridden from the boarding point.
  float distance = 0;
  SceneEvent<> onBoard;

  bool Riding() const { return riding_; }

  void OnTriggerEnter(Collider& other) override;
  void OnFrame() override;

 private:
  void StepOff();

  bool riding_ = false;
  bool done_ = false;
  float boardZ_ = 0;
  float lastX_ = 0;
};

}  // namespace seam
