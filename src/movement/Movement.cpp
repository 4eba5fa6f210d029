/*
 * Moves an object by direction, speed and frame time; the two sideways moves then let the border
 * limit x. Start has to run before a sideways move, because it gives the border its object.
 */
#include "movement/Movement.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterMovement(TypeRegistry& types) {
  RegisterRecord<Movement>(types, "Movement")
      .Field("moveObject", &Movement::moveObject)
      .Field("moveSpeed", &Movement::moveSpeed);
}

void Movement::Start() {
  border->moveObject = moveObject;
}

void Movement::MoveFoward(float frame) {
  MoveCharacter(Vec3::Forward(), frame);
}

void Movement::MoveCharacter(Vec3 direction, float frame) {
  // A frame value of 0 gives no step, so a caller can halt the run without changing moveSpeed.
  moveObject->GetTransform().Translate(direction * moveSpeed * frame, Space::Self);
}

void Movement::MoveLocalFowardBack(float distance, float frame) {
  Transform& t = moveObject->GetTransform();
  t.SetPosition(t.Position() + Vec3::Forward() * distance * frame * moveSpeed);
}

void Movement::MoveLocalLeftRight(float distance, float frame) {
  Transform& t = moveObject->GetTransform();
  t.SetPosition(t.Position() + Vec3::Right() * distance * frame * moveSpeed);
  // This limits local x, so the bounds are measured in the parent's space, while MoveLeftRight
  // limits world x.
  border->Run();
}

void Movement::MoveLeftRight(float distance, float frame) {
  Transform& t = moveObject->GetTransform();
  t.SetPosition(t.Position() + Vec3::Right() * distance * frame * moveSpeed);
  border->RunBorder();
}

}  // namespace seam
