#pragma once
// Contacts and ray casts over the world's colliders, on Bullet's box trees, exact shape tests
// and ray tests. Each fixed step it brings moved volumes up to date, finds the pairs that
// overlap and delivers OnTriggerEnter once per new overlap. Only volumes that moved are touched,
// and only pairs with a body on one side are ever tested, so many still volumes cost little.
//
// A pair makes contact when one side has a body (and not both the same one), both colliders are
// enabled, both objects are active in the tree and the layer matrix lets their layers touch.
// New contacts of a step are delivered in the order the colliders were enabled: the earlier
// collider's object first, each of its live components in list order (disabled ones too) given
// the other collider, then the other object's. A collider or object that an earlier callback
// disabled, hid or destroyed gets no later callback, and a pair whose overlap such a callback
// ended is not delivered further. An overlap that ends, by separation or by hiding or disabling
// either side, ends silently; a later overlap enters again.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Ray.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace seam {

class Body;
class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class PhysicsSystem final : public WorldSystem, private TransformWatcher {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void OnFixedStep(World& world, float fixedFrameTime) override;

  // The nearest volume the ray meets within maxDistance (infinity for no limit) whose object's
  // layer is in layerMask; trigger volumes count, a volume containing the origin does not.
  // Hidden objects and disabled colliders are never hit. Placements are read as they are now.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, uint32_t layerMask);

  size_t ColliderCount() const;
  // Overlaps known since the last fixed step.
  size_t OverlapCount() const;

 private:
  friend class Collider;
  friend class Body;
  struct Impl;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Queue(Collider& collider);
  void BodyChanged(Body& body);
  void OnTransformChanged(Transform& transform) override;

  std::unique_ptr<Impl> impl_;
};

}  // namespace seam
