/*
 * Gathers the registration functions of the movement types into one call that fills a
 * TypeRegistry. The functions are declared by hand and not through their types' headers, so each
 * declaration has to match its definition in namespace seam; a mismatch shows only when linking.
 */
#include "movement/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterBorder(TypeRegistry& types);
void RegisterDeltaPosition(TypeRegistry& types);
void RegisterDragObject(TypeRegistry& types);
void RegisterDragStop(TypeRegistry& types);
void RegisterFollowCamera(TypeRegistry& types);
void RegisterMovement(TypeRegistry& types);
void RegisterPlayer(TypeRegistry& types);
void RegisterPlayerDamageAnim(TypeRegistry& types);
void RegisterRide(TypeRegistry& types);
void RegisterRotate(TypeRegistry& types);
void RegisterSwerve(TypeRegistry& types);
void RegisterTouchController(TypeRegistry& types);
void RegisterTouchEvents(TypeRegistry& types);
void RegisterTurn(TypeRegistry& types);
void RegisterWheelDirection(TypeRegistry& types);

namespace movement {

// A new type needs both a declaration above and a call here: with the declaration alone the
// program still builds, but this function does not register the type.
void RegisterTypes(TypeRegistry& types) {
  RegisterBorder(types);
  RegisterDeltaPosition(types);
  RegisterDragObject(types);
  RegisterDragStop(types);
  RegisterFollowCamera(types);
  RegisterMovement(types);
  RegisterPlayer(types);
  RegisterPlayerDamageAnim(types);
  RegisterRide(types);
  RegisterRotate(types);
  RegisterSwerve(types);
  RegisterTouchController(types);
  RegisterTouchEvents(types);
  RegisterTurn(types);
  RegisterWheelDirection(types);
}

}  // namespace movement
}  // namespace seam
