/*
 * Passes the call straight to the event; subclasses override it to add steps.
 */
#include "track/Dedector.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(Dedector, Component) {
  type.Field("onEnter", &Dedector::onEnter).Method("InvokeOnEnter", &Dedector::InvokeOnEnter);
}

void Dedector::InvokeOnEnter() {
  onEnter.Invoke();
}

}  // namespace seam
