/*
 * Each call moves a Transform one step from its current placement towards a target and keeps
 * nothing between calls, so repeated calls do the easing.
 */
#include "platform/easing/Easing.h"

#include <cmath>

#include "platform/core/MathUtil.h"

namespace seam {

float EaseShare(float frameTime, float rate) {
  const float share = frameTime * rate;
  // A frame time of 0 with an infinite rate multiplies to not a number. Otherwise 0.02 s at rate 5
  // gives a share of 0.1.
  return std::isnan(share) ? 0.0f : Clamp01(share);
}

void EaseLocalPose(Transform& transform, const Pose& target, float share) {
  share = Clamp01(share);
  if (share >= 1) {  // land exactly, not within rounding of the destination
    transform.SetLocalPosition(target.position);
    transform.SetLocalRotation(target.rotation);
    transform.SetLocalScale(target.scale);
    return;
  }
  transform.SetLocalPosition(Vec3::Lerp(transform.LocalPosition(), target.position, share));
  transform.SetLocalRotation(Quat::Lerp(transform.LocalRotation(), target.rotation, share));
  transform.SetLocalScale(Vec3::Lerp(transform.LocalScale(), target.scale, share));
}

void EaseWorldPosition(Transform& transform, Vec3 target, float share) {
  share = Clamp01(share);
  transform.SetPosition(share >= 1 ? target : Vec3::Lerp(transform.Position(), target, share));
}

void MoveWorldPositionTowards(Transform& transform, Vec3 target, float maxDistance) {
  // Written as a negated comparison so that a distance that is not a number also returns here.
  if (!(maxDistance > 0)) return;
  transform.SetPosition(Vec3::MoveTowards(transform.Position(), target, maxDistance));
}

}  // namespace seam
