#include "pins/PinCollectable.h"

#include "pins/PinRunner.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterPinCollectable(TypeRegistry& types) {
  RegisterComponent<PinCollectable, Pin>(types, "PinCollectable")
      .Field("isCollect", &PinCollectable::isCollect);
}

void PinCollectable::DestroyAnim() {
  targetAnim.DisableAnim();
}

Pin& PinCollectable::SetStartTransform(Vec3, Quat, Vec3) {
  return *this;
}

Pin& PinCollectable::SetTarget(Vec3 _pos, Quat _rot, Vec3 _scale) {
  target = std::make_shared<TargetValue>(_pos, _rot, _scale);
  return *this;
}

void PinCollectable::OnTriggerEnter(Collider& /*other*/) {
  if (isCollect) return;
  Transform* pinTarget = PinRunner::PinTarget(GetWorld());
  if (!pinTarget) {
    // Left on the track, so a runner that has its pin target later can still pick it up.
    Log::Write("Pin " + EscapeText(Owner().Name()) +
               " not picked up: there is no runner pin target");
    return;
  }
  isCollect = true;
  ActiveAnim(GetTransform(), *pinTarget);
}

}  // namespace seam
