/*
 * Makes the dress found by the shared runner lookup sparkle, or skips it on null.
 */
#include "track/SparkleGate.h"

#include "platform/scene/Registry.h"
#include "track/GateTarget.h"

namespace seam {

SEAM_COMPONENT(SparkleGate, Gate) {}

void SparkleGate::Run() {
  if (Dress* dress = GateTarget::RunnerDress(*this)) dress->Sparkle();
}

}  // namespace seam
