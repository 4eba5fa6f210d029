/*
 * Keeps the step between the last two touch points and hands it out turned.
 */
#include "movement/DeltaPosition.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterDeltaPosition(TypeRegistry& types) {
  RegisterRecord<DeltaPosition>(types, "DeltaPosition");
}

void DeltaPosition::CalculateTouch(Vec3 pos) {
  secondTouch = pos;
  result = secondTouch - firstTouch;
  firstTouch = secondTouch;
}

Vec3 DeltaPosition::getTouchPosition() {
  keepValue = result.x;
  // A step of (3, 4) is stored as (-4, 3) and returned as (4, -3); z is dropped.
  result = Vec3(-result.y, keepValue, 0);
  return -result;
}

}  // namespace seam
