/*
 * Turns a collider's scene settings into the world-space shape and box that physics works with,
 * and keeps physics told of changes. Enabling registers the collider and disabling or destroying
 * unregisters it; in between, the setters store a value and go through ShapeChanged, which queues
 * the collider. The subclasses supply only ScaledShape, from which GetBounds builds the world box.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/World.h"

namespace seam {

// Points exactly on a face count as inside.
bool Bounds::Contains(Vec3 p) const {
  Vec3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // A collider that is not registered has nothing to update, so setters called before enabling
  // just store their value.
  if (!proxy_ || proxy_->serial == 0) return;
  if (PhysicsSystem* physics = GetWorld().FindSystem<PhysicsSystem>()) physics->Queue(*this);
}

void Collider::OnEnable() {
  GetWorld().GetSystem<PhysicsSystem>().Register(*this);
}

void Collider::OnDisable() {
  if (PhysicsSystem* physics = GetWorld().FindSystem<PhysicsSystem>()) physics->Unregister(*this);
}

void Collider::OnDestroy() {
  // The call is virtual, so a subclass's OnDisable override runs here too.
  OnDisable();
}

Bounds Collider::GetBounds() const {
  const Transform& t = GetTransform();
  Shape s = ScaledShape(t.LossyScale());
  Bounds b;
  b.center = t.TransformPoint(center_);
  if (s.sphere) {
    b.extents = {s.radius, s.radius, s.radius};
    return b;
  }
  // The box's world extent along each axis is the sum of its rotated half axes' reach.
  Quat r = t.Rotation();
  // With half extents of 1 and a turn of 45 degrees about y, the x and z axes each reach 0.707
  // along world x, giving an extent of 1.414.
  Vec3 ax = r * Vec3(s.halfExtents.x, 0, 0);
  Vec3 ay = r * Vec3(0, s.halfExtents.y, 0);
  Vec3 az = r * Vec3(0, 0, s.halfExtents.z);
  b.extents = {std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x),
               std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
               std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
  return b;
}

Body* Collider::AttachedBody() const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    for (size_t i = 0; i < o.ComponentSlotCount(); ++i) {
      auto* body = dynamic_cast<Body*>(&o.ComponentSlot(i));
      // A disabled body is passed over and the search goes on upwards, so the volume then belongs
      // to the next enabled body above.
      if (body && body->IsActiveAndEnabled()) return body;
    }
  }
  return nullptr;
}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

Collider::Shape BoxCollider::ScaledShape(Vec3 lossyScale) const {
  Shape s;
  s.halfExtents = {std::abs(size_.x * lossyScale.x) * 0.5f, std::abs(size_.y * lossyScale.y) * 0.5f,
                   std::abs(size_.z * lossyScale.z) * 0.5f};
  return s;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

Collider::Shape SphereCollider::ScaledShape(Vec3 lossyScale) const {
  Shape s;
  s.sphere = true;
  // Radius 0.5 under a scale of (1, -3, 2) gives 1.5: magnitudes are compared, so mirroring does
  // not shrink the sphere.
  float scale = std::max({std::abs(lossyScale.x), std::abs(lossyScale.y), std::abs(lossyScale.z)});
  s.radius = std::abs(radius_) * scale;
  return s;
}

void RegisterCollider(TypeRegistry& types) {
  RegisterComponent<Collider, Component>(types, "Collider")
      .Field("isTrigger", &Collider::isTrigger_)
      .Field("center", &Collider::center_);
}
void RegisterBoxCollider(TypeRegistry& types) {
  RegisterComponent<BoxCollider, Collider>(types, "BoxCollider").Field("size", &BoxCollider::size_);
}
void RegisterSphereCollider(TypeRegistry& types) {
  RegisterComponent<SphereCollider, Collider>(types, "SphereCollider")
      .Field("radius", &SphereCollider::radius_);
}

}  // namespace seam
