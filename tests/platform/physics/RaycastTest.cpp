/*
 * Casts rays through small scenes of box and sphere colliders and checks which volume is reported,
 * where it is hit, and which volumes are passed over. The fixture places boxes in its own World
 * and sends rays to that world's PhysicsSystem. Only one test steps the world, so the answers must
 * come from the current transforms and collider settings, not from state gathered during a frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// Volumes along the z axis, looked at by a ray from the origin forward.
class RaycastTest : public ::testing::Test {
 protected:
  SceneObject& BoxAt(const std::string& name, Vec3 at, int layer = 0, Vec3 size = {1, 1, 1}) {
    SceneObject& o = world.CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(at);
    // A box reaches half its size to each side: size 1 at z 10 has its near face at 9.5.
    o.AddComponent<BoxCollider>([&](BoxCollider& b) { b.SetSize(size); });
    return o;
  }
  std::optional<RaycastHit> Cast(Ray ray, float maxDistance = kNoLimit,
                                 uint32_t mask = PhysicsSystem::kAllLayers) {
    return world.GetSystem<PhysicsSystem>().Raycast(ray, maxDistance, mask);
  }
  const Ray forward{{0, 0, 0}, {0, 0, 1}};
  World world;
};

TEST_F(RaycastTest, NearestHitGivesItsColliderObjectPointAndDistance) {
  BoxAt("far", {0, 0, 20});
  SceneObject& near = BoxAt("near", {0, 0, 10});
  SceneObject& sphere = world.CreateObject("sphere");
  sphere.GetTransform().SetPosition({0, 0, 30});
  sphere.AddComponent<SphereCollider>();
  auto hit = Cast(forward);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &near);
  EXPECT_EQ(hit->collider, near.GetComponent<Collider>());
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
  // The normal points back towards the ray's origin, against the cast direction.
  EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

  world.Destroy(near);
  // The destroyed box must be gone for the very next cast, without a step between.
  EXPECT_EQ(Cast(forward)->object->Name(), "far");
  // A sideways ray meets the sphere at its radius.
  auto side = Cast(Ray({-5, 0, 30}, {1, 0, 0}));
  ASSERT_TRUE(side);
  EXPECT_EQ(side->object, &sphere);
  // From x -5 to the sphere's side at x -0.5 is 4.5, which relies on a default radius of 0.5.
  EXPECT_NEAR(side->distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, MaskSkipsNearerVolumesOnOtherLayers) {
  BoxAt("wall", {0, 0, 5}, 2);
  BoxAt("plane", {0, 0, 15}, 7);
  // Bit n of the mask admits layer n, so 1u << 7 lets the ray pass the wall on layer 2.
  EXPECT_EQ(Cast(forward, kNoLimit, 1u << 7)->object->Name(), "plane");
  EXPECT_EQ(Cast(forward, kNoLimit, (1u << 2) | (1u << 7))->object->Name(), "wall");
  EXPECT_FALSE(Cast(forward, kNoLimit, 1u << 3));
  EXPECT_FALSE(Cast(forward, kNoLimit, 0));
}

TEST_F(RaycastTest, HiddenDisabledAndOutOfReachVolumesAreNotHit) {
  SceneObject& hidden = BoxAt("hidden", {0, 0, 3});
  hidden.SetActive(false);
  SceneObject& disabled = BoxAt("disabled", {0, 0, 6});
  disabled.GetComponent<Collider>()->SetEnabled(false);
  BoxAt("target", {0, 0, 9});
  EXPECT_EQ(Cast(forward)->object->Name(), "target");
  // The target's near face is at 9 - 0.5 = 8.5, so the two limits fall just short of it and just
  // past it.
  EXPECT_FALSE(Cast(forward, 8.4f));
  EXPECT_TRUE(Cast(forward, 8.6f));
  hidden.SetActive(true);
  EXPECT_EQ(Cast(forward)->object->Name(), "hidden");
}

TEST_F(RaycastTest, VolumesMovedThisFrameAreCastAgainstWhereTheyAreNow) {
  SceneObject& box = BoxAt("box", {0, 0, 5});
  world.Step(World::kFixedFrameTime);
  box.GetTransform().SetPosition({0, 0, 12});
  auto hit = Cast(forward);
  ASSERT_TRUE(hit);
  // No step follows the move: 12 - 0.5 = 11.5, where a stale position would give 4.5.
  EXPECT_NEAR(hit->distance, 11.5f, 1e-3f);
  box.GetComponent<BoxCollider>()->SetSize({1, 1, 5});
  // A depth of 5 reaches 2.5 towards the ray: 12 - 2.5 = 9.5.
  EXPECT_NEAR(Cast(forward)->distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, ThinPlaneIsHitAndOriginInsideAVolumeDoesNotCount) {
  SceneObject& plane = BoxAt("plane", {0, -2, 0}, 0, {100, 0, 100});
  auto down = Cast(Ray({3, 10, 4}, {0, -1, 0}));
  ASSERT_TRUE(down);
  EXPECT_EQ(down->object, &plane);
  EXPECT_NEAR(down->point.y, -2, 1e-3f);
  EXPECT_NEAR(down->point.x, 3, 1e-3f);

  // This box spans -2 to 2 around the ray's origin, and neither it nor its far face at z 2 may be
  // reported.
  BoxAt("around", {0, 0, 0}, 0, {4, 4, 4});
  BoxAt("ahead", {0, 0, 10});
  EXPECT_EQ(Cast(forward)->object->Name(), "ahead");
}

TEST_F(RaycastTest, DegenerateRaysHitNothing) {
  BoxAt("box", {0, 0, 0});
  Ray none;
  none.origin = {0, 0, -5};
  none.direction = {0, 0, 0};
  EXPECT_FALSE(Cast(none));
  EXPECT_FALSE(Cast(Ray({0, 0, -5}, {0, 0, 1}), 0));
  EXPECT_FALSE(Cast(Ray({0, 0, -5}, {0, 0, 1}), std::numeric_limits<float>::quiet_NaN()));
  // The same ray without a limit hits, so the misses above come from the zero and NaN limits and
  // not from a badly aimed ray.
  EXPECT_TRUE(Cast(Ray({0, 0, -5}, {0, 0, 1})));
}

}  // namespace
}  // namespace seam
