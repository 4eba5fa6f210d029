/*
 * Gathers the registration of the flow types in one call. The functions are declared here by hand,
 * so a new type needs both a declaration and a call below.
 */
#include "flow/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterDiamonSaveAnim(TypeRegistry& types);
void RegisterEndGameEvents(TypeRegistry& types);
void RegisterGameEvents(TypeRegistry& types);
void RegisterGameManager(TypeRegistry& types);
void RegisterLevel(TypeRegistry& types);
void RegisterLevelManager(TypeRegistry& types);
void RegisterLevelProgress(TypeRegistry& types);
void RegisterProgressDot(TypeRegistry& types);
void RegisterSceneControl(TypeRegistry& types);
void RegisterUIEvents(TypeRegistry& types);
void RegisterUIManager(TypeRegistry& types);
void RegisterHaptic(TypeRegistry& types);

namespace flow {

// A declaration without its call compiles but leaves the type unregistered by this function, while
// a call without a definition fails only at link time.
void RegisterTypes(TypeRegistry& types) {
  RegisterDiamonSaveAnim(types);
  RegisterEndGameEvents(types);
  RegisterGameEvents(types);
  RegisterGameManager(types);
  RegisterLevel(types);
  RegisterLevelManager(types);
  RegisterLevelProgress(types);
  RegisterProgressDot(types);
  RegisterSceneControl(types);
  RegisterUIEvents(types);
  RegisterUIManager(types);
  RegisterHaptic(types);
}

}  // namespace flow
}  // namespace seam
