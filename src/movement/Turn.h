#pragma once
// Eases an object's yaw towards one of two limit angles, or back to 0, a little every step:
// each Execute starts from the current world rotation, keeps its pitch, drops its roll and
// covers frame × turnSpeed of the way. A value record; the set operations return an updated
// copy, and copies share the turned object.

#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class Turn {
 public:
  Ref<SceneObject> turnObject;
  float turnSpeed = 0;
  // Yaw in degrees for a positive steering value, and for a negative one.
  float maxAngle = 0;
  float minAngle = 0;

  // The target yaw: maxAngle above 0, minAngle below 0, otherwise the value itself.
  Turn SetTurnValue(float value);
  // The time step of the next Execute, in seconds.
  Turn SetFrame(float frame);
  void Execute();

  float TargetYaw() const { return value; }

 private:
  float frame = 0;
  float value = 0;
};

}  // namespace seam
