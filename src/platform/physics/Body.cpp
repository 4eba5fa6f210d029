/*
 * Passes both the enabling and the disabling of a body to the physics system's one BodyChanged
 * call, and registers the type for scene data.
 */
#include "platform/physics/Body.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void Body::OnEnable() {
  GetWorld().GetSystem<PhysicsSystem>().BodyChanged(*this);
}

void Body::OnDisable() {
  if (PhysicsSystem* physics = GetWorld().FindSystem<PhysicsSystem>()) physics->BodyChanged(*this);
}

void RegisterBody(TypeRegistry& types) {
  RegisterComponent<Body, Component>(types, "Body");
}

}  // namespace seam
