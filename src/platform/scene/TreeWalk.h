#pragma once
// The one walk over object trees: depth first, a parent before its children, children in their
// order ("scene order"). Building, destroying, scene loads, the frame lists and the finds all
// walk this way.
//
//   WalkTree(root, [](SceneObject& o) {
//     if (!o.ActiveInTree()) return WalkResult::SkipChildren;
//     ...
//     return WalkResult::Continue;
//   });
//
// An object's children are taken when the object has been visited, so a visitor may change the
// tree: children added to a visited object are not walked, objects taken out of a list that was
// already taken are still walked (their memory lives until the frame's destroy flush).

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace seam {

enum class WalkResult { Continue, SkipChildren, Stop };

namespace detail {
// The walk's stack: on the call's own stack for the usual shallow trees, on the heap beyond.
class WalkStack {
 public:
  void Push(SceneObject* o) {
    if (size_ < inline_.size()) {
      inline_[size_] = o;
    } else {
      spill_.push_back(o);
    }
    ++size_;
  }
  SceneObject* Pop() {
    --size_;
    if (size_ < inline_.size()) return inline_[size_];
    SceneObject* o = spill_.back();
    spill_.pop_back();
    return o;
  }
  bool Empty() const { return size_ == 0; }

 private:
  std::array<SceneObject*, 64> inline_;
  std::vector<SceneObject*> spill_;
  size_t size_ = 0;
};
}  // namespace detail

// Walks the trees of `roots` in order; true when the visitor stopped the walk.
template <class Visit>
bool WalkTrees(std::span<SceneObject* const> roots, Visit&& visit) {
  detail::WalkStack stack;
  for (size_t i = roots.size(); i-- > 0;) stack.Push(roots[i]);
  while (!stack.Empty()) {
    SceneObject* o = stack.Pop();
    WalkResult r = visit(*o);
    if (r == WalkResult::Stop) return true;
    if (r == WalkResult::SkipChildren) continue;
    const std::vector<Transform*>& kids = o->GetTransform().Children();
    for (size_t i = kids.size(); i-- > 0;) stack.Push(&kids[i]->Owner());
  }
  return false;
}

template <class Visit>
bool WalkTree(SceneObject& root, Visit&& visit) {
  SceneObject* roots[] = {&root};
  return WalkTrees(std::span<SceneObject* const>(roots), visit);
}

}  // namespace seam
