/*
 * Moves a scene object a little each frame from a coroutine that sleeps until the end of the
 * frame. The object is fetched again after every wait, because it may be destroyed meanwhile; the
 * routine then ends without its closing callback.
 */
#include "platform/motion/Motion.h"

#include "platform/scene/World.h"

namespace seam {

namespace {
float FrameTimeOf(const SceneObject& o) {
  return o.GetWorld().FrameTime();
}
}  // namespace

Routine PushForTime(Ref<SceneObject> object, Vec3 velocity, Space space, float seconds,
                    std::function<void()> onStart, std::function<void()> onEnd) {
  float timer = 0;
  if (onStart) onStart();
  while (timer < seconds) {
    SceneObject* o = object.Get();
    if (!o) co_return;
    float dt = FrameTimeOf(*o);
    // The last pass still moves a full frame: with 0.25 seconds and 0.1 second frames, three
    // passes run and give 0.3 seconds of travel.
    timer += dt;
    o->GetTransform().Translate(velocity * dt, space);
    co_await EndOfFrame();
  }
  if (onEnd) onEnd();
}

Routine JumpAlongArc(Ref<SceneObject> object, ArcJump jump, std::function<void()> onLanded) {
  SceneObject* o = object.Get();
  if (!o) co_return;
  // Written as a negation so that a NaN speed also lands at once.
  if (!(jump.speed > 0)) {
    o->GetTransform().SetLocalPosition(jump.landing);
    o->GetTransform().SetLocalScale(jump.endScale);
  }
  float timer = 0;
  for (;;) {
    o = object.Get();
    if (!o) co_return;
    Transform& t = o->GetTransform();
    if (t.LocalPosition() == jump.landing && t.LocalScale() == jump.endScale) break;
    float dt = FrameTimeOf(*o);
    timer += dt;
    Vec3 target = timer < jump.apexSeconds ? jump.apex : jump.landing;
    float step = jump.speed * dt;
    t.SetLocalPosition(Vec3::MoveTowards(t.LocalPosition(), target, step));
    t.SetLocalScale(Vec3::MoveTowards(t.LocalScale(), jump.endScale, step));
    co_await EndOfFrame();
  }
  if (onLanded) onLanded();
}

}  // namespace seam
