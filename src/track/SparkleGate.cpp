/*
 * Passes the gate's action to the runner's dress, looked up afresh on each run instead of being
 * kept.
 */
#include "track/SparkleGate.h"

#include "platform/scene/Registry.h"
#include "track/GateTarget.h"

namespace seam {

void RegisterSparkleGate(TypeRegistry& types) {
  RegisterComponent<SparkleGate, Gate>(types, "SparkleGate");
}

void SparkleGate::Run() {
  if (Dress* dress = GateTarget::RunnerDress(*this)) dress->Sparkle();
}

}  // namespace seam
