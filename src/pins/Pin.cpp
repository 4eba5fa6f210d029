/*
 * Starts the two flights that TargetAnim builds as routines on the pin itself; the pose flight
 * needs a target set beforehand, the chase does not.
 */
#include "pins/Pin.h"

#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterPin(TypeRegistry& types) {
  RegisterComponent<Pin, Component>(types, "Pin")
      .Field("targetAnim", &Pin::targetAnim)
      .Method("DestroyAnim", &Pin::DestroyAnim);
}

void Pin::ActiveAnim(bool activeArrive) {
  if (!target) {
    Log::Write("Pin " + EscapeText(Owner().Name()) + " has no destination to fly to");
    return;
  }
  // Activation comes first because the flight runs on this component and ends when its object is
  // hidden.
  Owner().SetActive(true);
  StartRoutine(targetAnim.Run(GetTransform(), target, activeArrive));
}

void Pin::ActiveAnim(Transform& transform, Transform& chased) {
  StartRoutine(targetAnim.Run(transform, chased));
}

}  // namespace seam
