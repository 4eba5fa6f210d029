#include "platform/physics/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterBody(TypeRegistry& types);
void RegisterCollider(TypeRegistry& types);
void RegisterBoxCollider(TypeRegistry& types);
void RegisterSphereCollider(TypeRegistry& types);

namespace physics {

void RegisterTypes(TypeRegistry& types) {
  RegisterBody(types);
  RegisterCollider(types);
  RegisterBoxCollider(types);
  RegisterSphereCollider(types);
}

}  // namespace physics
}  // namespace seam
