#pragma once
// The scene-wide drag: in every hold frame of the touch controller's touch, a ray from the main
// camera through the touch point is cast against the masked layers, and when the nearest hit's
// object is tagged "Plane" the dragged object is placed at the hit point plus an offset. A hit
// on anything else, or no hit, moves nothing; a touch that only begins or ends moves nothing.

#include <optional>
#include <string>

#include "platform/core/Ray.h"
#include "platform/core/Vec3.h"
#include "platform/events/SceneEvent.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class DragObject : public Component, public Singleton<DragObject> {
 public:
  Ref<SceneObject> dragThis;
  LayerMask layerMask;
  Vec3 offset{};

  // One drag step; the hold time is not used.
  void MoveTouchPosition(float pressTime);
  // Casts the ray through the screen point and tells whether the nearest hit's object has the tag.
  bool CanDragged(Vec3 touchPos, const std::string& tag);
  // The last hit point plus the offset.
  Vec3 newPosition() const { return raycastHit.point + offset; }

  void OnCreate() override;
  void OnFirstRun() override;

 private:
  Ray ray;
  RaycastHit raycastHit;
  Connection holdListener_;
};

}  // namespace seam
