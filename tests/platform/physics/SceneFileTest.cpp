/*
 * Checks that colliders described in scene JSON become working physics volumes, by their bounds,
 * their trigger contacts and the rays cast at them through a screen point. The text goes into
 * in-memory content files, ContentLibrary loads it into a World, and the test then reads
 * components, casts rays and steps the world. Types and files are set up before the scene is
 * loaded. A second, hand-built world covers the case of no main camera.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/ContentLibrary.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactProbe.h"
#include "platform/physics/ScreenRaycast.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

// A camera looking down the track at a runner, a gate it runs into, and a wall on another
// layer behind the gate.
constexpr const char* kTrack = R"json({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera"}]},
  {"name": "Runner", "layer": 8, "position": [3, 0, 0], "components": [
    {"type": "Body"},
    {"type": "SphereCollider", "fields": {"radius": 0.25}},
    {"type": "ContactProbe"}]},
  {"name": "Gate", "layer": 9, "position": [0, 0, 5], "scale": [2, 1, 1], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 0.5], "center": [0, 0.5, 0]}},
    {"type": "ContactProbe", "fields": {"label": "gate"}}]},
  {"name": "Wall", "layer": 10, "position": [0, 0, 20], "components": [
    {"type": "BoxCollider", "fields": {"size": [10, 10, 1]}},
    {"type": "SphereCollider", "enabled": false, "fields": {"radius": 30}}]}
]})json";

TEST(PhysicsSceneFileTest, VolumesFromSceneDataMakeContactsAndAnswerScreenRays) {
  TypeRegistry::Global().Include(RegisterContactTestTypes);
  World world;
  auto files = std::make_shared<MemoryContentFiles>();
  files->files["scenes/track.json"] = kTrack;
  world.GetSystem<ContentLibrary>().SetFiles(files);
  world.GetSystem<ContentLibrary>().LoadScene("scenes/track.json");

  SceneObject& gate = *world.FindObject("Gate");
  auto* box = gate.GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  // World bounds combine the fields with the object's position and scale. The extents are half of
  // size times scale: x 1 * 2 / 2 = 1, y 2 / 2 = 1, z 0.5 / 2 = 0.25.
  Bounds b = box->GetBounds();
  EXPECT_EQ(b.center, Vec3(0, 0.5f, 5));
  EXPECT_EQ(b.extents, Vec3(1, 1, 0.25f));
  EXPECT_FALSE(world.FindObject("Wall")->GetComponent<SphereCollider>()->Enabled());

  // Through the centre of the screen, from the near plane 0.3 ahead of the camera: the gate is
  // nearest, the wall is behind it.
  Vec2 centre{540, 960};
  auto hit = RaycastFromScreen(world, centre, PhysicsSystem::kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &gate);
  // The ray starts at z -10 + 0.3 = -9.7 and the gate's near face is at 5 - 0.25 = 4.75.
  EXPECT_NEAR(hit->distance, 14.45f, 1e-2f);
  // Bit 10 alone leaves the gate out. The wall's near face is at 20 - 0.5 = 19.5, which is 29.2
  // from the ray's start.
  auto behind = RaycastFromScreen(world, centre, 1u << 10);
  ASSERT_TRUE(behind);
  EXPECT_EQ(behind->object->Name(), "Wall");
  EXPECT_NEAR(behind->distance, 29.2f, 1e-2f);  // not the disabled sphere around everything

  SceneObject& runner = *world.FindObject("Runner");
  // At z 4.8 the runner's sphere spans 4.55 to 5.05 and overlaps the gate's 4.75 to 5.25.
  runner.GetTransform().SetPosition({0, 0, 4.8f});
  world.Step(World::kFixedFrameTime);
  EXPECT_EQ(runner.GetComponent<ContactProbe>()->heard,
            (std::vector<std::string>{"Runner.p<-Gate"}));
  EXPECT_EQ(gate.GetComponent<ContactProbe>()->heard,
            (std::vector<std::string>{"Gate.gate<-Runner"}));
}

TEST(PhysicsSceneFileTest, NoMainCameraMeansNoScreenHit) {
  World world;
  SceneObject& box = world.CreateObject("box");
  // With a collider present, the miss cannot be put down to an empty world.
  box.AddComponent<BoxCollider>();
  EXPECT_FALSE(RaycastFromScreen(world, {540, 960}, PhysicsSystem::kAllLayers));
}

}  // namespace
}  // namespace seam
