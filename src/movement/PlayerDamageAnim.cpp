/*
 * Rebound hands PushForTime a push along the object's own negative z, with two callbacks that
 * bracket it: the first raises the noise frequency and then invokes onStart, the second zeroes it
 * and then invokes onEnd. Both reach the camera through SetShake, which uses the reference that
 * OnCreate copied from shakeCamera, so assigning shakeCamera after creation does not change which
 * rig shakes.
 */
#include "movement/PlayerDamageAnim.h"

#include "platform/core/Log.h"
#include "platform/motion/Motion.h"

namespace seam {

void RegisterPlayerDamageAnim(TypeRegistry& types) {
  RegisterComponent<PlayerDamageAnim, Component>(types, "PlayerDamageAnim")
      .Field("shakeCamera", &PlayerDamageAnim::shakeCamera)
      .Present()
      .Field("moveSpeed", &PlayerDamageAnim::moveSpeed)
      .Field("shakeFrequence", &PlayerDamageAnim::shakeFrequence)
      .Field("playTime", &PlayerDamageAnim::playTime)
      .Field("onStart", &PlayerDamageAnim::onStart)
      .Field("onEnd", &PlayerDamageAnim::onEnd)
      .Method("Rebound", &PlayerDamageAnim::Rebound);
}

void PlayerDamageAnim::OnCreate() {
  perlin = shakeCamera;
  if (!perlin) Log::Write("PlayerDamageAnim on " + Owner().Name() + " has no shake camera");
}

void PlayerDamageAnim::SetShake(float frequencyGain) {
  // With no rig the shake is skipped, while the push and both events still run.
  if (CameraRig* rig = perlin.Get()) rig->noise.frequencyGain = frequencyGain;
}

void PlayerDamageAnim::Rebound() {
  StartRoutine(PushForTime(
      Ref<SceneObject>(Owner()), Vec3(0, 0, -moveSpeed), Space::Self, playTime,
      [this] {
        SetShake(shakeFrequence);
        onStart.Invoke();
      },
      [this] {
        SetShake(0);
        onEnd.Invoke();
      }));
}

}  // namespace seam
