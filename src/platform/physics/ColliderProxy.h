#pragma once
// Internal to physics: what Bullet holds for one collider while it is registered.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"

namespace seam {

struct ColliderProxy {
  btCollisionObject object;    // the shape and world placement ray tests read
  btDbvtNode* leaf = nullptr;  // in the moving tree when `moving`, else in the still one
  bool moving = false;
  size_t moverIndex = 0;
  std::unique_ptr<btConvexShape> shape;
  Collider::Shape built;
  // Nonzero while registered; a fresh number at every registration, so an overlap recorded for
  // an earlier registration never matches a later one.
  uint64_t serial = 0;
  Ref<Body> body;
  bool queued = false;
};

}  // namespace seam
