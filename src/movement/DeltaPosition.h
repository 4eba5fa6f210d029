#pragma once
// How the touch point moved: the newest point, the previous one and the step between them.
// Reading getTouchPosition turns the stored step a quarter turn, so two reads in a row without
// an update give two different vectors.

#include "platform/core/Vec3.h"

namespace seam {

class DeltaPosition {
 public:
  void CalculateTouch(Vec3 pos);
  Vec3 getTouchPosition();

 private:
  Vec3 secondTouch{};
  Vec3 result{};
  Vec3 firstTouch{};
  float keepValue = 0;
};

}  // namespace seam
