#pragma once
// Easing of transforms towards a destination, one step at a time: each step covers a share of
// the way that is still left, so a rate reads as "how quickly it settles", independent of the
// path. A share is frame time × rate held to 0..1; a share of 1 lands on the destination, 0
// leaves the transform where it is. These steps know nothing of who calls them or when.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Transform.h"

namespace seam {

// A placement: position, rotation and scale, all in one space.
struct Pose {
  Vec3 position;
  Quat rotation = Quat::Identity();
  Vec3 scale = Vec3::One();
};

// frameTime × rate held to 0..1; not a number counts as 0.
float EaseShare(float frameTime, float rate);

// One step of the local position, local rotation (normalised interpolation) and local scale.
void EaseLocalPose(Transform& transform, const Pose& target, float share);
// One step of the world position towards a world point.
void EaseWorldPosition(Transform& transform, Vec3 target, float share);
// A straight move of the world position by at most `maxDistance` (none when it is not
// positive); within reach it lands exactly on the point.
void MoveWorldPositionTowards(Transform& transform, Vec3 target, float maxDistance);

}  // namespace seam
