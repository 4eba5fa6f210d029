/*
 * Registers the track's types with one call that runs each type's own registration function in a
 * fixed order. Those functions are declared here by hand and defined in the types' source files,
 * so a new type needs both a declaration and a call.
 */
#include "track/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterCoin(TypeRegistry& types);
void RegisterCollactable(TypeRegistry& types);
void RegisterCollectableJump(TypeRegistry& types);
void RegisterCollectableTrigger(TypeRegistry& types);
void RegisterDedector(TypeRegistry& types);
void RegisterTrigger(TypeRegistry& types);
void RegisterGate(TypeRegistry& types);
void RegisterColorGate(TypeRegistry& types);
void RegisterIronGate(TypeRegistry& types);
void RegisterJumpRange(TypeRegistry& types);
void RegisterObstacle(TypeRegistry& types);
void RegisterObstacleDropTrigger(TypeRegistry& types);
void RegisterObstacleTrigger(TypeRegistry& types);
void RegisterSparkleGate(TypeRegistry& types);
void RegisterTailorGate(TypeRegistry& types);
void RegisterTriggerEvent(TypeRegistry& types);

namespace track {

void RegisterTypes(TypeRegistry& types) {
  RegisterCoin(types);
  RegisterCollactable(types);
  RegisterCollectableJump(types);
  RegisterCollectableTrigger(types);
  // Dedector, Trigger and Gate form a chain in which each names the one before as its base, so
  // these three calls keep this order and come ahead of the gates and obstacle triggers derived
  // from them.
  RegisterDedector(types);
  RegisterTrigger(types);
  RegisterGate(types);
  RegisterColorGate(types);
  RegisterIronGate(types);
  RegisterJumpRange(types);
  RegisterObstacle(types);
  RegisterObstacleDropTrigger(types);
  RegisterObstacleTrigger(types);
  RegisterSparkleGate(types);
  RegisterTailorGate(types);
  RegisterTriggerEvent(types);
}

}  // namespace track
}  // namespace seam
