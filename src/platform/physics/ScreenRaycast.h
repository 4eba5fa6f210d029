#pragma once
// Ray casts from the main camera through a screen point (pixels, origin at the bottom left),
// the way touches pick objects: the nearest volume on the masked layers, without a distance
// limit. No main camera means no hit.

#include <cstdint>
#include <optional>

#include "platform/core/Vec2.h"
#include "platform/physics/PhysicsSystem.h"

namespace seam {

std::optional<RaycastHit> RaycastFromScreen(World& world, Vec2 screenPoint, uint32_t layerMask);

}  // namespace seam
