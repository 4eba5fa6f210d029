#pragma once
// The placement of a scene object: local position, rotation and scale relative to its parent,
// the world placement derived from them, and the ordered list of children. World values are
// cached and recomputed only after something above them changed.

#include <cstdint>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace seam {

class SceneObject;
class Transform;

enum class Space { Self, World };

// A system that caches world placements (physics, the window) hears of every change of a
// watched transform's world placement, inside the call that made it. It must only take note there:
// the transform is part-way through an update and must not be read or changed.
class TransformWatcher {
 public:
  virtual void OnTransformChanged(Transform& transform) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Owner() const { return owner_; }

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

  Vec3 Position() const;
  Quat Rotation() const;
  // The world scale as the product of the local scales along the chain (no shear).
  Vec3 LossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  // Moves by `delta`, read along the object's own axes (Self) or the world's.
  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  // Turns the forward axis towards a world point.
  void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

  Transform* Parent() const { return parent_; }
  // Re-parents (nullptr makes a root). With keepWorld the world placement stays; otherwise the
  // local values stay. A parent inside this object's own subtree is refused (returns false).
  bool SetParent(Transform* parent, bool keepWorld = true);
  size_t ChildCount() const { return children_.size(); }
  Transform& Child(size_t i) const { return *children_[i]; }
  const std::vector<Transform*>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;
  Transform* Find(std::string_view childName) const;

  // A transform can have several watchers; each hears every change, in the order they were
  // added. Adding a watcher twice keeps one entry; removing an absent one does nothing.
  void AddWatcher(TransformWatcher* watcher);
  void RemoveWatcher(TransformWatcher* watcher);
  bool IsWatchedBy(const TransformWatcher* watcher) const;

 private:
  friend class World;
  friend class SceneObject;
  void MarkDirty();
  void Refresh() const;
  void DetachFromParent();

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool dirty_ = true;
  std::vector<TransformWatcher*> watchers_;
};

}  // namespace seam
