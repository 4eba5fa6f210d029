/*
 * Exercises the easing helpers in two layers: EaseShare turns a frame time and a rate into a
 * share, and the pose and position helpers apply a share or a distance to a Transform. The
 * transform tests hang a child under a parent that is moved, turned or scaled, so mixing up local
 * and world space would change the numbers. Calls within a test build on each other, each starting
 * where the last one left the child.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/easing/Easing.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

struct ShareCase {
  float frameTime, rate, share;
};

TEST(EasingTest, ShareIsFrameTimeTimesRateHeldToOneStep) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 0.1 x 5 gives 0.5, while 1 x 5 = 5 is held to 1. A negative product and a NaN rate both give
  // 0, so nothing moves.
  for (const ShareCase& c :
       {ShareCase{0.1f, 5, 0.5f}, ShareCase{0.2f, 5, 1}, ShareCase{1, 5, 1}, ShareCase{0.1f, 0, 0},
        ShareCase{0.1f, -5, 0}, ShareCase{0, 5, 0}, ShareCase{0.1f, nan, 0}}) {
    EXPECT_FLOAT_EQ(EaseShare(c.frameTime, c.rate), c.share) << c.frameTime << " x " << c.rate;
  }
}

TEST(EasingTest, LocalPoseStepCoversItsShareAndAFullShareLandsExactly) {
  World world;
  SceneObject& parent = world.CreateObject("parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetRotation(Quat::Euler(0, 90, 0));
  Transform& t = world.CreateObject("child", &parent.GetTransform()).GetTransform();
  const Pose target{{2, 4, 0}, Quat::Euler(0, 0, 90), {3, 3, 3}};

  EaseLocalPose(t, target, 0.5f);
  EXPECT_EQ(t.LocalPosition(), Vec3(1, 2, 0)) << "local values, not world ones";
  EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
  EXPECT_NEAR(Quat::Angle(t.LocalRotation(), target.rotation), 45.0f, 0.5f);

  EaseLocalPose(t, target, 0);
  EXPECT_EQ(t.LocalPosition(), Vec3(1, 2, 0));

  // A share above 1 acts as 1, and the landing must be exact, hence the comparisons without
  // tolerance.
  EaseLocalPose(t, target, 7);
  EXPECT_EQ(t.LocalPosition().x, 2.0f);
  EXPECT_EQ(t.LocalPosition().y, 4.0f);
  EXPECT_TRUE(t.LocalRotation() == target.rotation);
  EXPECT_EQ(t.LocalScale().z, 3.0f);
}

TEST(EasingTest, WorldPositionStepAndStraightMoveAreInWorldSpace) {
  World world;
  SceneObject& parent = world.CreateObject("parent");
  parent.GetTransform().SetLocalScale({2, 2, 2});
  Transform& t = world.CreateObject("child", &parent.GetTransform()).GetTransform();

  EaseWorldPosition(t, {8, 0, 0}, 0.25f);
  EXPECT_EQ(t.Position(), Vec3(2, 0, 0));

  // One world unit takes x from 2 to 3, although under the parent's scale of 2 that is only half a
  // local unit.
  MoveWorldPositionTowards(t, {8, 0, 0}, 1);
  EXPECT_EQ(t.Position(), Vec3(3, 0, 0));
  MoveWorldPositionTowards(t, {8, 0, 0}, 0);
  MoveWorldPositionTowards(t, {8, 0, 0}, -4);
  EXPECT_EQ(t.Position(), Vec3(3, 0, 0)) << "no move without a positive distance";
  MoveWorldPositionTowards(t, {8, 0, 0}, 100);
  EXPECT_EQ(t.Position().x, 8.0f) << "lands exactly, never past the point";
}

}  // namespace
}  // namespace seam
