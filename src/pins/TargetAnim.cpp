#include "pins/TargetAnim.h"

#include "platform/core/Log.h"
#include "platform/easing/Easing.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterTargetAnim(TypeRegistry& types) {
  RegisterRecord<TargetAnim>(types, "TargetAnim").Field("speed", &TargetAnim::speed);
}

Routine TargetAnim::Run(Transform& transform, std::shared_ptr<TargetValue> target,
                        bool activeArrive) {
  Ref<SceneObject> object(&transform.Owner());
  animEnable = true;
  if (!target) co_return;
  double timer = 0;
  while (object) {
    if (timer >= kPoseSeconds) {
      object->SetActive(activeArrive);
      co_return;
    }
    const float frameTime = object->GetWorld().FrameTime();
    // The destination is a local pose (a pin slot records its place on the body), so the
    // rotation eases in local space too: pins keep pointing the body's way while it turns.
    EaseLocalPose(object->GetTransform(), Pose{target->position, target->rotation, target->scale},
                  EaseShare(frameTime, speed));
    timer += frameTime;
    co_await EndOfFrame();
  }
}

Routine TargetAnim::Run(Transform& transform, Transform& target) {
  Ref<SceneObject> object(&transform.Owner());
  Ref<SceneObject> chased(&target.Owner());
  animEnable = true;
  while (object && animEnable) {
    if (!chased) {
      Log::Write("Pin chase ends: the object it followed is gone");
      co_return;
    }
    EaseWorldPosition(object->GetTransform(), chased->GetTransform().Position(),
                      EaseShare(object->GetWorld().FrameTime(), speed));
    co_await EndOfFrame();
  }
}

}  // namespace seam
