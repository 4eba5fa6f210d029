/*
 * Moves one object along its local x and leaves the limiting to the Border, which must work on the
 * same object: Start copies the scene-set object into it, and Set replaces both references
 * together.
 */
#include "movement/Swerve.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterSwerve(TypeRegistry& types) {
  RegisterRecord<Swerve>(types, "Swerve")
      .Field("swerveSpeed", &Swerve::swerveSpeed)
      .Field("moveTransform", &Swerve::moveTransform)
      .Field("border", &Swerve::border);
}

void Swerve::Start() {
  border.moveObject = moveTransform;
}

void Swerve::Set(Ref<SceneObject> target) {
  moveTransform = target;
  border.moveObject = target;
}

void Swerve::Run(const Touch& touch) {
  Transform& t = moveTransform->GetTransform();
  Vec3 p = t.LocalPosition();
  // With 10 pixels, swerveSpeed 5 and a fixed frame time of 0.02 s, x grows by 1.
  float x = p.x + touch.deltaPosition.x * swerveSpeed * moveTransform->GetWorld().FixedFrameTime();
  t.SetLocalPosition(Vec3(x, p.y, p.z));
  border.Run();
}

}  // namespace seam
