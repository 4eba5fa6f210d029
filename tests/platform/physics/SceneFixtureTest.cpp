/*
 * Runs contacts and screen rays against a scene loaded from the fixture project, whose layers and
 * touch matrix decide which objects notice each other. Each test gets a fresh scene from the
 * fixture class, moves or queries its objects, and reads what the contact probes heard or which
 * object a ray met.
 */
#include <gtest/gtest.h>

#include "fixtures/FixtureContent.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactProbe.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ScreenRaycast.h"
#include "support/TestTypes.h"

namespace seam {
namespace {

// The fixture project names layers 8-10 Runner, Gate and Wall; Runner and Wall never touch.
class PhysicsSceneFixture : public ::testing::Test {
 protected:
  // Declared before the scene because members are built in this order: the test types are there
  // when the scene loads, and outlive it.
  test::TestTypes types{RegisterContactTestTypes};
  FixtureScene scene{"scenes/physics.json"};
};

TEST_F(PhysicsSceneFixture, LayersAndTheMatrixComeFromTheProjectFile) {
  const LayerSettings& layers = scene.world.Layers();
  EXPECT_EQ(layers.Find("Wall"), 10);
  EXPECT_FALSE(layers.CanTouch(8, 10));
  EXPECT_TRUE(layers.CanTouch(8, 9));
  EXPECT_EQ(scene.Find("Runner").Layer(), 8);
  EXPECT_EQ(scene.Find("Gate").Layer(), 9);
}

TEST_F(PhysicsSceneFixture, ABodyEntersOnlyTheTriggerItsLayerMayTouch) {
  SceneObject& runner = scene.Find("Runner");
  ASSERT_NE(runner.GetComponent<Body>(), nullptr);
  scene.world.Step(World::kFixedFrameTime);
  EXPECT_TRUE(runner.GetComponent<ContactProbe>()->heard.empty());

  // Overlapping both the gate and the wall behind it.
  runner.GetTransform().SetPosition({0, 0, 5.1f});
  scene.world.Step(World::kFixedFrameTime);
  // The second step shows that a lasting overlap is noted once, not once per frame.
  scene.world.Step(World::kFixedFrameTime);
  EXPECT_EQ(runner.GetComponent<ContactProbe>()->heard,
            (std::vector<std::string>{"Runner.runner<-Gate"}));
  EXPECT_EQ(scene.Get<ContactProbe>("Gate").heard, (std::vector<std::string>{"Gate.gate<-Runner"}));
  // The refused pair is silent on the wall's side too.
  EXPECT_TRUE(scene.Get<ContactProbe>("Wall").heard.empty());
}

TEST_F(PhysicsSceneFixture, AScreenRayFromTheMainCameraHitsTheNearestColliderOnTheMask) {
  const Vec2 centre{540, 960};
  struct Case {
    uint32_t mask;
    const char* expected;  // null: no hit
  };
  // Narrowing the mask peels away the nearer objects one by one, until a layer without a collider
  // on the ray gives no hit.
  const Case cases[] = {
      {PhysicsSystem::kAllLayers, "Runner"},
      {1u << 9 | 1u << 10, "Gate"},  // the disabled marker on the gate layer is not hit
      {1u << 10, "Wall"},
      {1u << 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    auto hit = RaycastFromScreen(scene.world, centre, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), c.expected);
  }
  // The point is in world space, unlike a distance counted from the ray's start.
  auto gate = RaycastFromScreen(scene.world, centre, 1u << 9);
  ASSERT_TRUE(gate);
  EXPECT_NEAR(gate->point.z, 4.75f, 1e-3f);
}

}  // namespace
}  // namespace seam
