/*
 * Moves dragThis to the point under the finger while a touch is held. The first run subscribes
 * MoveTouchPosition to the touch controller's hold event; each call passes the touch point to
 * CanDragged, which casts a ray and stores the hit, and newPosition then reads that stored hit.
 */
#include "movement/DragObject.h"

#include <limits>

#include "movement/TouchController.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterDragObject(TypeRegistry& types) {
  RegisterComponent<DragObject, Component>(types, "DragObject")
      .Field("dragThis", &DragObject::dragThis)
      .Present()
      .Field("layerMask", &DragObject::layerMask)
      .Field("offset", &DragObject::offset);
}

void DragObject::OnCreate() {
  ClaimInstance(*this);
}

void DragObject::OnFirstRun() {
  // The listener stays for the life of the scene; a scene without a touch controller drags
  // nothing.
  if (TouchController* touch = TouchController::Instance(GetWorld())) {
    holdListener_ =
        touch->touchEvents.onHoldEvent.AddListener([this](float held) { MoveTouchPosition(held); });
  }
}

void DragObject::MoveTouchPosition(float /*pressTime*/) {
  TouchController* touch = TouchController::Instance(GetWorld());
  if (!touch) return;
  Vec2 p = touch->touch().position;
  // CanDragged has to run before newPosition, because it is what refreshes raycastHit.
  if (CanDragged(Vec3(p.x, p.y, 0), "Plane")) dragThis->GetTransform().SetPosition(newPosition());
}

bool DragObject::CanDragged(Vec3 touchPos, const std::string& tag) {
  Camera* camera = Camera::Main(GetWorld());
  if (!camera) return false;
  ray = camera->ScreenPointToRay(Vec2(touchPos.x, touchPos.y));
  // The ray has no length limit; only layerMask narrows what it can meet.
  std::optional<RaycastHit> hit = GetWorld().GetSystem<PhysicsSystem>().Raycast(
      ray, std::numeric_limits<float>::infinity(), layerMask.value);
  if (!hit) return false;
  // Stored before the tag test, so a hit on an object with another tag still replaces the last
  // hit, while a miss keeps it.
  raycastHit = *hit;
  return hit->object && hit->object->Tag() == tag;
}

}  // namespace seam
