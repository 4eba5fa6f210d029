/*
 * Adds an offset, taken once at the first run, to the followed object's current position to get a
 * target, and moves its own object part of the way there in each late frame.
 */
#include "movement/FollowCamera.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterFollowCamera(TypeRegistry& types) {
  RegisterComponent<FollowCamera, Component>(types, "FollowCamera")
      .Field("followObject", &FollowCamera::followObject)
      .Present()
      .Field("speed", &FollowCamera::speed);
}

void FollowCamera::OnFirstRun() {
  offsett = followObject->GetTransform().LocalPosition() + GetTransform().LocalPosition();
}

void FollowCamera::OnLateFrame() {
  Follow();
}

Vec3 FollowCamera::target() const {
  return followObject->GetTransform().LocalPosition() + offsett;
}

void FollowCamera::Follow() {
  Vec3 from = GetTransform().LocalPosition();
  Vec3 to = target();
  // At speed 5 and a frame of 0.02 s, t is 0.1; the clamp keeps a long frame from going past the
  // target.
  float t = Clamp01(speed * GetWorld().FrameTime());
  GetTransform().SetLocalPosition(Vec3::Slerp(from, to, t));
}

}  // namespace seam
