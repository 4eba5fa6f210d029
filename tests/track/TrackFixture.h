#pragma once
// Small worlds for track tests: a runner volume that is moved by hand, trigger boxes, and the
// track fixture content (tests/fixtures/track) read from disk the way the game reads content/.

#include <string>

#include "fixtures/FixtureContent.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

namespace seam::test {

constexpr float kStep = World::kFixedFrameTime;  // one frame of exactly one fixed step

inline SceneObject& MakeRunnerVolume(World& world, const std::string& name, Vec3 at,
                                     Transform* parent = nullptr) {
  SceneObject& o = world.CreateObject(name, parent);
  o.GetTransform().SetPosition(at);
  o.AddComponent<Body>();
  o.AddComponent<SphereCollider>([](SphereCollider& s) { s.SetRadius(0.25f); });
  return o;
}

// A unit trigger box at `at` carrying a component of type T.
template <class T>
T& MakeTriggerBox(World& world, const std::string& name, Vec3 at, Transform* parent = nullptr) {
  SceneObject& o = world.CreateObject(name, parent);
  o.GetTransform().SetPosition(at);
  o.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetTrigger(true); });
  return o.AddComponent<T>();
}

// Moves `o` to `at` and steps one frame, so an overlap begun there is delivered.
inline void StepAt(World& world, SceneObject& o, Vec3 at) {
  o.GetTransform().SetPosition(at);
  world.Step(kStep);
}

// A world reading tests/fixtures/track with its project applied.
class TrackContent : public FixtureWorld {
 public:
  TrackContent() : FixtureWorld("track") {}
};

}  // namespace seam::test
