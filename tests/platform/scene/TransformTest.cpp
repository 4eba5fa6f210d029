/*
 * Checks how a transform derives its world placement from its parents, how reparenting affects
 * placement and visibility, and how watchers hear of changes. The tests share a parent and child
 * made by the fixture, set local or world values on one and read the result from the other. World
 * values are cached, so several checks move a parent after reading the child.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"

namespace seam {
namespace {

class TransformTest : public ::testing::Test {
 protected:
  // Must stay first: the two references below are initialized from it in declaration order.
  World world;
  SceneObject& parent = world.CreateObject("parent");
  SceneObject& child = world.CreateObject("child", &parent.GetTransform());
};

TEST_F(TransformTest, WorldPlacementComposesPositionRotationAndScale) {
  Transform& p = parent.GetTransform();
  p.SetLocalPosition({10, 0, 0});
  p.SetLocalEulerAngles({0, 90, 0});
  p.SetLocalScale({2, 2, 2});
  // Scale applies first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), turns to (2,
  // 0, 0) and lands at (12, 0, 0).
  child.GetTransform().SetLocalPosition({0, 0, 1});
  EXPECT_EQ(child.GetTransform().Position(), Vec3(12, 0, 0));  // forward turned to right, doubled
  EXPECT_EQ(child.GetTransform().Forward(), Vec3::Right());
  EXPECT_EQ(child.GetTransform().LossyScale(), Vec3(2, 2, 2));
  // Moving the parent moves the cached child placement too.
  p.SetPosition({0, 5, 0});
  EXPECT_EQ(child.GetTransform().Position(), Vec3(2, 5, 0));
  EXPECT_EQ(child.GetTransform().InverseTransformPoint(child.GetTransform().Position()),
            Vec3(0, 0, 0));
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalPlacement) {
  parent.GetTransform().SetPosition({5, 0, 0});
  SceneObject& other = world.CreateObject("other");
  other.GetTransform().SetPosition({0, 0, 3});
  child.GetTransform().SetLocalPosition({1, 0, 0});

  // True keeps the world position, 5 + 1 = 6 along x, and recomputes the local one by subtracting
  // the new parent's (0, 0, 3).
  ASSERT_TRUE(child.GetTransform().SetParent(&other.GetTransform(), true));
  EXPECT_EQ(child.GetTransform().Position(), Vec3(6, 0, 0));
  EXPECT_EQ(child.GetTransform().LocalPosition(), Vec3(6, 0, -3));

  // False keeps the local position, so the world one moves to 5 + 6 = 11 along x.
  ASSERT_TRUE(child.GetTransform().SetParent(&parent.GetTransform(), false));
  EXPECT_EQ(child.GetTransform().LocalPosition(), Vec3(6, 0, -3));
  EXPECT_EQ(child.GetTransform().Position(), Vec3(11, 0, -3));

  // A parent inside the object's own subtree is refused.
  EXPECT_FALSE(parent.GetTransform().SetParent(&child.GetTransform()));
  // A null parent makes the child a root, placed last in the list of roots.
  ASSERT_TRUE(child.GetTransform().SetParent(nullptr));
  EXPECT_EQ(world.Roots().back(), &child);
}

TEST_F(TransformTest, TranslateReadsItsOwnAxesLookAtTurnsForward) {
  Transform& t = child.GetTransform();
  t.SetLocalEulerAngles({0, 90, 0});
  // Moves along the object's own axes by default: turned 90 degrees about y, its forward is world
  // x.
  t.Translate({0, 0, 2});
  EXPECT_EQ(t.Position(), Vec3(2, 0, 0));
  t.Translate({0, 0, 2}, Space::World);
  EXPECT_EQ(t.Position(), Vec3(2, 0, 2));
  // From (2, 0, 2) the target lies straight along z, so the earlier turn is undone.
  t.LookAt({2, 0, 10});
  EXPECT_EQ(t.Forward(), Vec3::Forward());
}

struct Flag : Component {
  int enables = 0, disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { --disables; }
};

TEST_F(TransformTest, ReparentingUnderHiddenObjectDisablesAndBackEnables) {
  // The child is visible, so this enables the component at once. That is the first of the two
  // enables counted at the end.
  Flag& f = child.AddComponent<Flag>();
  SceneObject& hidden = world.CreateObject("hidden");
  hidden.SetActive(false);
  child.GetTransform().SetParent(&hidden.GetTransform());
  EXPECT_FALSE(child.ActiveInTree());
  EXPECT_EQ(f.disables, -1);
  child.GetTransform().SetParent(&parent.GetTransform());
  EXPECT_TRUE(child.ActiveInTree());
  EXPECT_EQ(f.enables, 2);
}

}  // namespace
}  // namespace seam

namespace seam {
namespace {

class CountingWatcher : public TransformWatcher {
 public:
  // Keeps one entry for each call, so a doubled notification would show up as an extra element.
  std::vector<const Transform*> heard;
  void OnTransformChanged(Transform& t) override { heard.push_back(&t); }
};

TEST_F(TransformTest, EveryWatcherHearsChangesFromAboveUntilRemoved) {
  CountingWatcher physics, window;
  Transform& c = child.GetTransform();
  c.Position();  // a clean cache, so the parent's move reaches the child
  c.AddWatcher(&physics);
  c.AddWatcher(&window);
  c.AddWatcher(&physics);  // once is enough
  parent.GetTransform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(physics.heard, (std::vector<const Transform*>{&c}));
  EXPECT_EQ(window.heard, (std::vector<const Transform*>{&c}));

  c.RemoveWatcher(&physics);
  // Reads the position again so that the next change also starts from a clean cache. Only window,
  // still registered, hears it.
  c.Position();
  c.SetLocalPosition({0, 1, 0});
  EXPECT_EQ(physics.heard.size(), 1u);
  EXPECT_EQ(window.heard.size(), 2u);
  EXPECT_FALSE(c.IsWatchedBy(&physics));
  EXPECT_TRUE(c.IsWatchedBy(&window));
}

}  // namespace
}  // namespace seam
