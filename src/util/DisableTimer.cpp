/*
 * Each enable starts a coroutine that waits out `time` and then switches the component's own
 * object off.
 */
#include "util/DisableTimer.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(DisableTimer, Component) {
  type.Field("time", &DisableTimer::time);
}

void DisableTimer::OnEnable() {
  StartRoutine(DisableAfterTime());
}

Routine DisableTimer::DisableAfterTime() {
  co_await Seconds(time);
  Owner().SetActive(false);
}

}  // namespace seam
