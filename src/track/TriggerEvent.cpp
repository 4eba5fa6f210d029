/*
 * Registers the three events as a plain record instead of a component, so scene data can fill them
 * in.
 */
#include "track/TriggerEvent.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterTriggerEvent(TypeRegistry& types) {
  RegisterRecord<TriggerEvent>(types, "TriggerEvent")
      .Field("onEnter", &TriggerEvent::onEnter)
      .Field("onStay", &TriggerEvent::onStay)
      .Field("onExit", &TriggerEvent::onExit);
}

}  // namespace seam
