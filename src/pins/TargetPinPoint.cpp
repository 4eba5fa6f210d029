/*
 * Ends a pin's chase on contact and hands over to the runner's own pins: the controller is called
 * with the arrived pin's pose, that pin is hidden, and onArrive is raised.
 */
#include "pins/TargetPinPoint.h"

#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterTargetPinPoint(TypeRegistry& types) {
  RegisterComponent<TargetPinPoint, Component>(types, "TargetPinPoint")
      .Field("pinController", &TargetPinPoint::pinController)
      .Present()
      .Field("onArrive", &TargetPinPoint::onArrive);
}

void TargetPinPoint::OnTriggerEnter(Collider& other) {
  Pin* pin = other.Owner().GetComponent<Pin>();
  if (!pin) return;
  pin->targetAnim.DisableAnim();
  Log::Note("Target Pin");
  if (pinController) {
    // Called before the arrived pin is hidden, with its transform still at the arrival pose that
    // the called pin starts from.
    pinController->CallPin(pin->GetTransform());
  } else {
    Log::Write("Pin point " + EscapeText(Owner().Name()) +
               " has no pin controller: no pin is called");
  }
  pin->Owner().SetActive(false);
  // Raised for every arriving pin, even when there is no controller or no free pin to call.
  onArrive.Invoke();
}

}  // namespace seam
