/*
 * Execute builds a goal rotation from the current pitch, the stored yaw and zero roll, then moves
 * the object part of the way there. The setters change the object they are called on and also
 * return a copy, so a chained Execute runs on that copy but turns the same object.
 */
#include "movement/Turn.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Quat.h"

namespace seam {

void RegisterTurn(TypeRegistry& types) {
  RegisterRecord<Turn>(types, "Turn")
      .Field("turnObject", &Turn::turnObject)
      .Present()
      .Field("turnSpeed", &Turn::turnSpeed)
      .Field("maxAngle", &Turn::maxAngle)
      .Field("minAngle", &Turn::minAngle);
}

Turn Turn::SetTurnValue(float v) {
  if (v > 0) {
    value = maxAngle;
  } else if (v < 0) {
    value = minAngle;
  } else {
    value = v;
  }
  return *this;
}

Turn Turn::SetFrame(float f) {
  frame = f;
  return *this;
}

void Turn::Execute() {
  Transform& t = turnObject->GetTransform();
  Quat r = t.Rotation();
  Vec3 e = r.EulerAngles();
  Vec3 wrapped(WrapDegrees(e.x), WrapDegrees(e.y), WrapDegrees(e.z));
  Quat goal = Quat::Euler(wrapped.x, value, 0);
  // With frame 0.02 and turnSpeed 5 a step covers 0.1 of the way, so yaw 0 heading for 30 reaches
  // about 3. The clamp keeps a long frame from overshooting the goal.
  t.SetRotation(Quat::Lerp(r, goal, Clamp01(frame * turnSpeed)));
}

}  // namespace seam
