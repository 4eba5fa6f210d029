#pragma once
// Small worlds for track tests: a runner volume that is moved by hand, trigger boxes, and the
// track fixture content (tests/fixtures/track) read from disk the way the game reads content/.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/data/ContentFiles.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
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
class TrackContent {
 public:
  TrackContent() {
    world.GetSystem<ContentLibrary>().SetFiles(std::make_shared<DiskContentFiles>(Root()));
    Project::Load(world, "project.json").Apply(world);
  }
  static std::string Root() { return std::string(SEAM_TEST_FIXTURES_DIR) + "/track"; }

  void Load(const std::string& scene) { world.GetSystem<ContentLibrary>().LoadScene(scene); }
  SceneObject& Find(const std::string& name) {
    SceneObject* o = world.FindObject(name);
    if (!o) throw std::runtime_error("the fixture scene has no active object " + name);
    return *o;
  }
  template <class T>
  T& Get(const std::string& objectName) {
    T* c = Find(objectName).GetComponent<T>();
    if (!c) throw std::runtime_error("object " + objectName + " lacks the expected component");
    return *c;
  }

  World world;
};

}  // namespace seam::test
