#pragma once
// A fixed set of copies of one template, made once (at scene load) and then lent out and taken
// back during play without creating anything. A copy is free exactly when it is not active in
// the tree. Copies are made inactive before any of their hooks can run, so a copy's components
// are first created when it is first lent. Taking a copy back deactivates it first, then moves
// it under the pool's parent keeping its world placement, then resets what lies below its root
// (own active flags, local placement, renderer colours) to the state the copy was made in.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace seam {

class World;

class ObjectPool {
 public:
  // Makes `count` copies of `source` under `parent` (roots when null), replacing any earlier
  // ones. `prepare` runs on each copy while it is still inactive.
  void Fill(World& world, const SceneObject& source, Transform* parent, int count,
            const std::function<void(SceneObject&)>& prepare = {});

  // The free copy with the lowest index, placed (world position, then world rotation) and then
  // shown, so its enable hooks already see the placement. Null when no copy is free.
  SceneObject* Lend();
  SceneObject* Lend(Vec3 position);
  SceneObject* Lend(Vec3 position, Quat rotation);

  // Deactivates `object`, moves it under the pool's parent (world placement kept) and, when it
  // is one of this pool's copies, resets its inside. A take-back of the same object asked for
  // by the hooks of its own deactivation is ignored: the outer one finishes the job.
  void TakeBack(SceneObject& object);

  size_t Size() const { return copies_.size(); }
  size_t FreeCount() const;
  // Copy i in creation order; null once it has been destroyed.
  SceneObject* Copy(size_t i) const { return copies_[i].copy.Get(); }
  bool Holds(const SceneObject& object) const { return Find(object) != nullptr; }
  // The index of the free copy the last Lend examined (or handed out), -1 before any.
  int LastExamined() const { return lastExamined_; }

 private:
  struct SavedObject {
    Ref<SceneObject> object;
    bool activeSelf = true;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale;
  };
  struct SavedColour {
    Ref<Renderer> renderer;
    size_t index = 0;
    std::shared_ptr<Material> material;  // the renderer's own copy, made when the pool filled
    Rgba color;
  };
  struct Entry {
    Ref<SceneObject> copy;
    std::vector<SavedObject> inside;
    std::vector<SavedColour> colours;
  };
  SceneObject* Place(SceneObject* copy, const Vec3* position, const Quat* rotation);
  SceneObject* FindFree();
  const Entry* Find(const SceneObject& object) const;
  static void Reset(const Entry& entry);

  std::vector<Entry> copies_;
  Ref<SceneObject> parent_;
  bool hasParent_ = false;
  SceneObject* takingBack_ = nullptr;  // the innermost take-back under way
  int lastExamined_ = -1;
};

}  // namespace seam
