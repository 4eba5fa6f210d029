/*
 * Gathers the registration functions defined beside their types into one call, all against the
 * same registry.
 */
#include "util/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterDisableTimer(TypeRegistry& types);
void RegisterPoolManager(TypeRegistry& types);
void RegisterPoolMember(TypeRegistry& types);
void RegisterPooling(TypeRegistry& types);
void RegisterTest(TypeRegistry& types);
void RegisterTestA(TypeRegistry& types);
void RegisterHop(TypeRegistry& types);
void RegisterTintFlash(TypeRegistry& types);
void RegisterFloatingText(TypeRegistry& types);
void RegisterFlyToCounter(TypeRegistry& types);
void RegisterCue(TypeRegistry& types);
void RegisterTally(TypeRegistry& types);

namespace util {

// A new type needs a declaration above and a call here. A call without a definition fails at link
// time, but a definition without a call still builds and is simply not run from here.
void RegisterTypes(TypeRegistry& types) {
  RegisterDisableTimer(types);
  RegisterPoolManager(types);
  RegisterPoolMember(types);
  RegisterPooling(types);
  RegisterTest(types);
  RegisterTestA(types);
  RegisterHop(types);
  RegisterTintFlash(types);
  RegisterFloatingText(types);
  RegisterFlyToCounter(types);
  RegisterCue(types);
  RegisterTally(types);
}

}  // namespace util
}  // namespace seam
