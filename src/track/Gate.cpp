/*
 * Runs the gate's action ahead of the enter listeners.
 */
#include "track/Gate.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(Gate, Trigger) {}

void Gate::InvokeOnEnter() {
  Run();
  onEnter.Invoke();
}

}  // namespace seam
