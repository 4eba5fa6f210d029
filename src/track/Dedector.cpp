/*
 * Lets scene data bind listeners to the enter event and call by name the method that raises it.
 */
#include "track/Dedector.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterDedector(TypeRegistry& types) {
  RegisterComponent<Dedector, Component>(types, "Dedector")
      .Field("onEnter", &Dedector::onEnter)
      .Method("InvokeOnEnter", &Dedector::InvokeOnEnter);
}

void Dedector::InvokeOnEnter() {
  onEnter.Invoke();
}

}  // namespace seam
