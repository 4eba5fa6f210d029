#include "pins/PinController.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterPinController(TypeRegistry& types) {
  RegisterComponent<PinController, Component>(types, "PinController")
      .Field("pins", &PinController::pins)
      .Field("frontPins", &PinController::frontPins)
      .Method("DisableAllPins", &PinController::DisableAllPins);
}

namespace {
// The first entry that is present and not active-and-enabled; null when every present entry is.
Pin* FirstFree(const std::vector<Ref<Pin>>& list) {
  for (const Ref<Pin>& entry : list) {
    if (entry && !entry->IsActiveAndEnabled()) return entry.Get();
  }
  return nullptr;
}
}  // namespace

void PinController::CallPin(Transform& pin) {
  const Vec3 position = pin.Position();
  const Quat rotation = pin.Rotation();
  const Vec3 scale = pin.LocalScale();
  bool activeArrive = true;
  Pin* chosen = FirstFree(pins);
  if (!chosen) {
    activeArrive = false;
    chosen = FirstFree(frontPins);
  }
  if (!chosen) return;
  chosen->SetTarget(position, rotation, scale).ActiveAnim(activeArrive);
}

void PinController::DisableAllPins() {
  // Copies: hiding a pin may run scene code.
  const std::vector<Ref<Pin>> body = pins;
  const std::vector<Ref<Pin>> front = frontPins;
  for (const Ref<Pin>& p : body) {
    if (p) p->Owner().SetActive(false);
  }
  for (const Ref<Pin>& p : front) {
    if (p) p->Owner().SetActive(false);
  }
}

}  // namespace seam
