/*
 * Prepares a slot's flight home: SetTarget makes the resting pose the destination and moves the
 * slot to the given start pose, leaving ActiveAnim to show it and ease it back.
 */
#include "pins/PinOnBody.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterPinOnBody(TypeRegistry& types) {
  RegisterComponent<PinOnBody, Pin>(types, "PinOnBody");
}

void PinOnBody::DestroyAnim() {
  targetAnim.DisableAnim();
}

Pin& PinOnBody::SetStartTransform(Vec3 _pos, Quat _rot, Vec3 _scale) {
  Transform& t = GetTransform();
  t.SetPosition(_pos);
  t.SetRotation(_rot);
  t.SetLocalScale(_scale);
  return *this;
}

Pin& PinOnBody::SetTarget(Vec3 _pos, Quat _rot, Vec3 _scale) {
  if (!restingPose) {
    const Transform& t = GetTransform();
    // Read before the slot is moved below, and in local space, so it still fits after the runner
    // has moved on.
    restingPose.emplace(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  }
  target = std::make_shared<TargetValue>(*restingPose);
  return SetStartTransform(_pos, _rot, _scale);
}

}  // namespace seam
