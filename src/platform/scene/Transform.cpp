/*
 * Keeps each transform's local placement as the source of truth and derives the world placement
 * from it on demand. Setters write local values and call MarkDirty, which tells watchers and flags
 * the subtree; getters call Refresh, which recomputes a flagged node from its parent chain and
 * caches the result. World-space setters convert into the parent's space first, then go through
 * the local setters. Parent, child and root lists must agree with each other, so SetParent changes
 * them together and then tells the World about the new order and activation.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace seam {

// Null is ignored. The list holds plain pointers that MarkDirty calls through, so a watcher has to
// be removed before it is destroyed.
void Transform::AddWatcher(TransformWatcher* watcher) {
  if (watcher && !IsWatchedBy(watcher)) watchers_.push_back(watcher);
}

void Transform::RemoveWatcher(TransformWatcher* watcher) {
  std::erase(watchers_, watcher);
}

bool Transform::IsWatchedBy(const TransformWatcher* watcher) const {
  return std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end();
}

void Transform::MarkDirty() {
  // Watchers only take note (see TransformWatcher), so none can change the list mid-loop.
  for (TransformWatcher* w : watchers_) w->OnTransformChanged(*this);
  // A dirty node's subtree is dirty already, and each node in it was reported to its watcher
  // when it became dirty, so a watcher that reads what it was told about misses no change.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

// Brings the parent up to date first, so a read deep in a dirty tree refreshes the whole chain
// above it, but no siblings. With an unrotated parent at x = 1 and scale 2, a local x of 3 becomes
// 1 + 2 * 3 = 7.
void Transform::Refresh() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->Refresh();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = Vec3::Scale(parent_->worldScale_, localScale_);
    worldPosition_ = parent_->worldPosition_ +
                     parent_->worldRotation_ * Vec3::Scale(parent_->worldScale_, localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  // Normalizing here keeps rotations built up by repeated products, as in Rotate, from drifting
  // away from unit length.
  localRotation_ = q.Normalized();
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

Vec3 Transform::Position() const {
  Refresh();
  return worldPosition_;
}
Quat Transform::Rotation() const {
  Refresh();
  return worldRotation_;
}
Vec3 Transform::LossyScale() const {
  Refresh();
  return worldScale_;
}

// Divides per axis, giving 0 where the divisor is 0, so a parent flattened on one axis yields a
// finite local value instead of infinity or NaN.
static Vec3 SafeDivide(Vec3 a, Vec3 b) {
  auto d = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

// Undoes TransformPoint in reverse order: offset, rotation, then scale. With position 1, scale 2
// and no rotation, world x = 7 gives (7 - 1) / 2 = 3.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Refresh();
  return SafeDivide(worldRotation_.Inverse() * (world - worldPosition_), worldScale_);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Refresh();
  return worldPosition_ + worldRotation_ * Vec3::Scale(worldScale_, local);
}

void Transform::SetPosition(Vec3 p) {
  if (parent_) {
    SetLocalPosition(parent_->InverseTransformPoint(p));
  } else {
    SetLocalPosition(p);
  }
}

void Transform::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(Vec3 delta, Space space) {
  Vec3 worldDelta = space == Space::Self ? Rotation() * delta : delta;
  SetPosition(Position() + worldDelta);
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  Quat r = Quat::Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  Vec3 dir = worldPoint - Position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

// The walk starts at this transform, so it counts as a child of itself; SetParent relies on that
// to refuse self-parenting.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Looks at direct children only and returns the first match in sibling order.
Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_) {
    if (c->owner_.Name() == childName) return c;
  }
  return nullptr;
}

int Transform::SiblingIndex() const {
  if (parent_) {
    const auto& list = parent_->children_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
  }
  const auto& roots = owner_.GetWorld().roots_;
  return static_cast<int>(std::find(roots.begin(), roots.end(), &owner_) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index is clamped after the removal, so it means the final position: moving A to 1 in [A,
    // B, C] gives [B, A, C], and 9 puts it last.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_) {
    move(parent_->children_, this);
  } else {
    move(owner_.GetWorld().roots_, &owner_);
  }
  owner_.GetWorld().OrderChanged();
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return true;
  if (parent && parent->IsChildOf(*this)) return false;
  if (parent && &parent->owner_.GetWorld() != &owner_.GetWorld()) {
    throw std::logic_error("cannot parent an object under another world's object");
  }
  // Read the world placement while the old parent is still linked, since Refresh works through
  // parent_.
  Vec3 pos = Position();
  Quat rot = Rotation();
  Vec3 scale = LossyScale();
  World& world = owner_.GetWorld();
  if (parent_) {
    DetachFromParent();
  } else {
    world.RemoveRoot(owner_);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
  } else {
    world.roots_.push_back(&owner_);
  }
  if (keepWorld) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(pos);
      localRotation_ = (parent->Rotation().Inverse() * rot).Normalized();
      localScale_ = SafeDivide(scale, parent->LossyScale());
    } else {
      localPosition_ = pos;
      localRotation_ = rot;
      localScale_ = scale;
    }
  }
  // MarkDirty stops early on a dirty node, so the flag is cleared to make sure the change reaches
  // the children.
  dirty_ = false;
  MarkDirty();
  world.OrderChanged();
  world.UpdateActivation(owner_);
  return true;
}

}  // namespace seam
