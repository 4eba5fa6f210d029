#include "track/Trigger.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(Trigger, Dedector) {
  type.Method("Run", &Trigger::Run);
}

void Trigger::OnTriggerEnter(Collider& /*other*/) {
  // Both calls are virtual: a gate's enter handling runs its action too, so a gate acts twice.
  InvokeOnEnter();
  Run();
}

}  // namespace seam
