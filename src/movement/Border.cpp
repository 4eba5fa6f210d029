/*
 * Reads the object's position, limits one coordinate and writes the whole position back, keeping a
 * copy in pos. The moved object has to be set before any of the three runs, as each goes through
 * its transform.
 */
#include "movement/Border.h"

namespace seam {

void RegisterBorder(TypeRegistry& types) {
  RegisterRecord<Border>(types, "Border").Field("max", &Border::max).Field("min", &Border::min);
}

void Border::SetMoveObject(Ref<SceneObject> object) {
  moveObject = std::move(object);
}

// With min -2 and max 2, a value of 3 becomes 2; a NaN fails both tests and comes back unchanged.
float Border::Clamp(float v) const {
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

void Border::RunLocalBorder() {
  Transform& t = moveObject->GetTransform();
  Vec3 p = t.LocalPosition();
  switch (static_cast<int>(borderAxis)) {
    case 0:
      p.x = Clamp(p.x);
      break;
    case 1:
      p.y = Clamp(p.y);
      break;
    case 2:
      p.z = Clamp(p.z);
      break;
    default:
      // Leaving here skips both writes, so pos keeps the result of the previous clamp.
      return;
  }
  pos = p;
  t.SetLocalPosition(pos);
}

void Border::Run() {
  Transform& t = moveObject->GetTransform();
  Vec3 p = t.LocalPosition();
  p.x = Clamp(p.x);
  pos = p;
  t.SetLocalPosition(pos);
}

void Border::RunBorder() {
  Transform& t = moveObject->GetTransform();
  Vec3 p = t.Position();
  p.x = Clamp(p.x);
  pos = p;
  t.SetPosition(pos);
}

}  // namespace seam
