#pragma once
// Turns an object so that its forward axis points along a direction given in the ground
// plane: direction.x is the sideways part, direction.y the forward part; direction.z is unused.

#include "platform/core/Vec3.h"
#include "platform/scene/Transform.h"

namespace seam {

class Rotate {
 public:
  void RotateCharacter(Transform& transform, Vec3 direction);
};

}  // namespace seam
