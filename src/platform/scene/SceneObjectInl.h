/*
 * Finds components in both directions: downwards through WalkTree, with a visitor that says when
 * to stop, and upwards along the parent links.
 */
#pragma once
// Template bodies of SceneObject's tree lookups.

#include "platform/scene/SceneObject.h"
#include "platform/scene/TreeWalk.h"

namespace seam {

template <class T, class Visit>
bool SceneObject::VisitTree(bool includeHidden, Visit&& visit) const {
  return WalkTree(const_cast<SceneObject&>(*this), [&](const SceneObject& o) {
    // An object hidden in the tree hides its whole subtree, so no active object is lost by
    // skipping the children.
    if (!includeHidden && !o.activeInTree_) return WalkResult::SkipChildren;
    return visit(o) ? WalkResult::Stop : WalkResult::Continue;
  });
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeHidden) const {
  T* found = nullptr;
  VisitTree<T>(includeHidden, [&](const SceneObject& o) {
    found = o.GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeHidden) const {
  std::vector<T*> out;
  VisitTree<T>(includeHidden, [&](const SceneObject& o) {
    for (T* t : o.GetComponents<T>()) out.push_back(t);
    return false;
  });
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeHidden) const {
  for (const Transform* t = &transform_; t; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    // Skips this object but keeps climbing: an ancestor can be active while an object below it is
    // switched off.
    if (!includeHidden && !o.activeInTree_) continue;
    if (T* c = o.GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace seam
