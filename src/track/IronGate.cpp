/*
 * Passes the gate's action to the runner's dress, and irons nothing when GateTarget finds none.
 */
#include "track/IronGate.h"

#include "platform/scene/Registry.h"
#include "track/GateTarget.h"

namespace seam {

void RegisterIronGate(TypeRegistry& types) {
  RegisterComponent<IronGate, Gate>(types, "IronGate");
}

void IronGate::Run() {
  if (Dress* dress = GateTarget::RunnerDress(*this)) dress->Iron();
}

}  // namespace seam
