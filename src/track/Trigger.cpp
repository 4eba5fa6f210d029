#include "track/Trigger.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterTrigger(TypeRegistry& types) {
  RegisterComponent<Trigger, Dedector>(types, "Trigger").Method("Run", &Trigger::Run);
}

void Trigger::OnTriggerEnter(Collider& /*other*/) {
  // Both calls are virtual: a gate's enter handling runs its action too, so a gate acts twice.
  InvokeOnEnter();
  Run();
}

}  // namespace seam
