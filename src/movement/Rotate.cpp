/*
 * Aims a transform at a point level with it, so the turn leaves no pitch.
 */
#include "movement/Rotate.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterRotate(TypeRegistry& types) {
  RegisterRecord<Rotate>(types, "Rotate");
}

void Rotate::RotateCharacter(Transform& transform, Vec3 direction) {
  Vec3 p = transform.Position();
  // From (2, 0, 5), direction (1, 1) looks at (3, 0, 6).
  transform.LookAt(Vec3(p.x + direction.x, p.y, p.z + direction.y), Vec3::Up());
}

}  // namespace seam
