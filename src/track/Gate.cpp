/*
 * Runs the gate's action ahead of the enter listeners, so they see its result.
 */
#include "track/Gate.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterGate(TypeRegistry& types) {
  RegisterComponent<Gate, Trigger>(types, "Gate");
}

void Gate::InvokeOnEnter() {
  Run();
  onEnter.Invoke();
}

}  // namespace seam
