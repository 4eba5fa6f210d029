#include "pins/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterPin(TypeRegistry& types);
void RegisterPinCollectable(TypeRegistry& types);
void RegisterPinController(TypeRegistry& types);
void RegisterPinOnBody(TypeRegistry& types);
void RegisterTargetAnim(TypeRegistry& types);
void RegisterTargetPinPoint(TypeRegistry& types);

namespace pins {

void RegisterTypes(TypeRegistry& types) {
  RegisterPin(types);
  RegisterPinCollectable(types);
  RegisterPinController(types);
  RegisterPinOnBody(types);
  RegisterTargetAnim(types);
  RegisterTargetPinPoint(types);
}

}  // namespace pins
}  // namespace seam
