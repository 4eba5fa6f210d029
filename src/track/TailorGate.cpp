/*
 * Merges the dress, then hides the pins; the two lookups are separate, so a missing dress still
 * lets the pins go.
 */
#include "track/TailorGate.h"

#include "platform/scene/Registry.h"
#include "track/GateTarget.h"

namespace seam {

void RegisterTailorGate(TypeRegistry& types) {
  RegisterComponent<TailorGate, Gate>(types, "TailorGate");
}

void TailorGate::Run() {
  if (Dress* dress = GateTarget::RunnerDress(*this)) dress->Merge();
  if (PinController* pins = GateTarget::RunnerPins(*this)) pins->DisableAllPins();
}

}  // namespace seam
