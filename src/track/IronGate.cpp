/*
 * Irons the dress found by the shared runner lookup, or skips it on null.
 */
#include "track/IronGate.h"

#include "platform/scene/Registry.h"
#include "track/GateTarget.h"

namespace seam {

SEAM_COMPONENT(IronGate, Gate) {}

void IronGate::Run() {
  if (Dress* dress = GateTarget::RunnerDress(*this)) dress->Iron();
}

}  // namespace seam
