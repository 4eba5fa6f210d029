#pragma once
// A volume on a scene object that takes part in contacts and ray casts: a box or a sphere placed
// at `center` in the object's own space and scaled by its world scale. It counts while it is
// enabled and its object is active in the tree; a body on its object or above it makes it move.

#include <memory>

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"

namespace seam {

class Body;
class PhysicsSystem;
struct ColliderProxy;

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size along each axis
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  bool Contains(Vec3 p) const;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Stored for scene data and game code; contacts and ray casts treat trigger and solid volumes
  // alike, since nothing here pushes volumes apart.
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) { isTrigger_ = trigger; }
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center);

  // The world box around the volume at the object's current placement.
  Bounds GetBounds() const;
  // The body that moves this volume: the nearest enabled body on its object or an ancestor.
  Body* AttachedBody() const;

  // Subclasses that override these must call them.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The volume in world units, centred on the collider's world centre, along the object's axes.
  struct Shape {
    bool sphere = false;
    Vec3 halfExtents;  // a box
    float radius = 0;  // a sphere
    bool operator==(const Shape&) const = default;
  };

 protected:
  virtual Shape ScaledShape(Vec3 lossyScale) const = 0;
  // Tells physics that the volume's size changed.
  void ShapeChanged();

 private:
  friend void RegisterCollider(TypeRegistry& types);
  friend class PhysicsSystem;

  bool isTrigger_ = false;
  Vec3 center_{};
  std::unique_ptr<ColliderProxy> proxy_;
};

// A box of `size` (in the object's own units; negative sizes count as their magnitude).
class BoxCollider : public Collider {
 public:
  Vec3 Size() const { return size_; }
  void SetSize(Vec3 size);

 protected:
  Shape ScaledShape(Vec3 lossyScale) const override;

 private:
  friend void RegisterBoxCollider(TypeRegistry& types);
  Vec3 size_{1, 1, 1};
};

// A sphere of `radius`, scaled by the largest axis of the object's world scale (a negative
// radius counts as its magnitude).
class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  Shape ScaledShape(Vec3 lossyScale) const override;

 private:
  friend void RegisterSphereCollider(TypeRegistry& types);
  float radius_ = 0.5f;
};

}  // namespace seam
