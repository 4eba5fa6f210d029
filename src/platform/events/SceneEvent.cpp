/*
 * Makes one scene-data listener's call for SceneEvent::Invoke; a binding set to pass the event's
 * value falls back to its constant when the event has none.
 */
#include "platform/events/SceneEvent.h"

namespace seam::detail {

void CallBinding(const EventBinding& binding, const float* eventValue) {
  Object* target = binding.target.Get();
  if (!target || !binding.method) return;  // the target is gone: skipped
  if (binding.passEventValue && eventValue) {
    binding.method->Invoke(*target, Argument::Float(*eventValue));
  } else {
    binding.method->Invoke(*target, binding.argument);
  }
}

}  // namespace seam::detail
