/*
 * Chains the main camera's ray into the physics system's query, and leaves early when there is no
 * camera to build a ray from.
 */
#include "platform/physics/ScreenRaycast.h"

#include <limits>

#include "platform/render/Camera.h"

namespace seam {

std::optional<RaycastHit> RaycastFromScreen(World& world, Vec2 screenPoint, uint32_t layerMask) {
  Camera* camera = Camera::Main(world);
  if (!camera) return std::nullopt;
  return world.GetSystem<PhysicsSystem>().Raycast(
      camera->ScreenPointToRay(screenPoint), std::numeric_limits<float>::infinity(), layerMask);
}

}  // namespace seam
