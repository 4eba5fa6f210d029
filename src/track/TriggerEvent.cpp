/*
 * Registers the record's three events by name with the scene registry, one field each.
 */
#include "track/TriggerEvent.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_RECORD(TriggerEvent) {
  type.Field("onEnter", &TriggerEvent::onEnter)
      .Field("onStay", &TriggerEvent::onStay)
      .Field("onExit", &TriggerEvent::onExit);
}

}  // namespace seam
