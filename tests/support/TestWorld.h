#pragma once
// Stepping and finding in a test's world, written once for every fixture:
//   test::Frames(world, 30);                          // 30 frames of 1/60 s
//   test::Find(world, "FinishArea/StreetModel/Jacket") // by the path of names from a root
//   test::FindActive(world, "Runner")                  // the first active one of that name

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace seam::test {

// Steps `n` frames of `seconds` each.
inline void Frames(World& world, int n, float seconds = 1.0f / 60) {
  for (int i = 0; i < n; ++i) world.Step(seconds);
}

// The first active object with this name, depth first over the roots; throws when there is none.
inline SceneObject& FindActive(const World& world, std::string_view name) {
  SceneObject* o = world.FindObject(name);
  if (!o) throw std::runtime_error("the world has no active object " + std::string(name));
  return *o;
}

// The object at a path of names: the first root with the first name (shown or hidden), then a
// child by name for each further one. Throws when a step has no such object.
inline SceneObject& Find(const World& world, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  Transform* at = nullptr;
  for (SceneObject* r : world.Roots()) {
    if (r->Name() == rootName) {
      at = &r->GetTransform();
      break;
    }
  }
  for (size_t from = slash; at && from != std::string_view::npos;) {
    const size_t next = path.find('/', from + 1);
    at = at->Find(path.substr(from + 1, next == std::string_view::npos ? next : next - from - 1));
    from = next;
  }
  if (!at) throw std::runtime_error("the world has no object " + std::string(path));
  return at->Owner();
}

}  // namespace seam::test
