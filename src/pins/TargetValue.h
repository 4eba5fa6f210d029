#pragma once
// A destination pose for an eased flight: position, rotation and scale. Made at run time and
// shared by reference between the one who sets it and the flight that reads it.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace seam {

class TargetValue {
 public:
  TargetValue(Vec3 _pos, Quat _rot, Vec3 _scale) : position(_pos), rotation(_rot), scale(_scale) {}

  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

}  // namespace seam
