/*
 * Starts a routine on each enable that waits out the registered time and then deactivates the
 * object it sits on.
 */
#include "util/DisableTimer.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterDisableTimer(TypeRegistry& types) {
  RegisterComponent<DisableTimer, Component>(types, "DisableTimer")
      .Field("time", &DisableTimer::time);
}

void DisableTimer::OnEnable() {
  StartRoutine(DisableAfterTime());
}

Routine DisableTimer::DisableAfterTime() {
  co_await Seconds(time);
  Owner().SetActive(false);
}

}  // namespace seam
