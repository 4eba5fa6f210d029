/*
 * Runs a flight routine on a flyer whose parent sits at x 10 and is turned by 90 degrees, so a
 * mix-up of local and world space shows in the numbers. One form of Run heads for a recorded local
 * pose and ends by itself, setting the flyer's active state. The other chases a live transform in
 * world space until the run flag is cleared or the target is gone. The tests drive both by
 * stepping the world with fixed frame times.
 */
#include <gtest/gtest.h>

#include <memory>

#include "pins/TargetAnim.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

class Host : public Component {};

// A flying object under a parent that is moved and turned, so local and world values differ.
class TargetAnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Quat::Euler(0, 90, 0));
    flyer.GetTransform().SetLocalPosition({0, 0, 0});
  }
  // Runs one frame first, so the first step (run inside the start) sees that frame's time.
  RoutineHandle StartPose(float frame, const TargetValue& to, bool activeArrive) {
    world.Step(frame);
    return host.StartRoutine(
        anim.Run(flyer.GetTransform(), std::make_shared<TargetValue>(to), activeArrive));
  }
  void Seconds(float seconds, float frame) {
    // The small slack keeps rounding in the summed frame times from adding a step: 2 s in frames
    // of 0.5 s is four steps.
    for (float t = 0; t < seconds - 1e-4f; t += frame) world.Step(frame);
  }

  World world;
  SceneObject& parent = world.CreateObject("parent");
  SceneObject& flyer = world.CreateObject("flyer", &parent.GetTransform());
  Host& host = flyer.AddComponent<Host>();
  TargetAnim anim;
  const TargetValue destination{{2, 0, 0}, Quat::Euler(0, 0, 90), {3, 3, 3}};
};

TEST_F(TargetAnimTest, AFactorOfOneReachesTheLocalPoseInOneStep) {
  // A frame of 0.2 s at the default speed of 5 gives a factor of 1, so the step inside the start
  // already lands on the target.
  StartPose(0.2f, destination, true);
  const Transform& t = flyer.GetTransform();
  EXPECT_EQ(t.LocalPosition(), destination.position);
  EXPECT_EQ(t.LocalScale(), destination.scale);
  // The rotation is the recorded local one, so the flyer turns with its parent.
  EXPECT_TRUE(t.LocalRotation() == destination.rotation);
  EXPECT_TRUE(anim.AnimEnabled());
}

struct StillCase {
  const char* name;
  float speed;
  bool activeArrive;
};

TEST_F(TargetAnimTest, WithoutMovementThePoseStillEndsAfterThreeSecondsAndAppliesTheArrival) {
  for (const StillCase& c : {StillCase{"zero speed", 0, false}, StillCase{"negative", -5, false},
                             StillCase{"zero speed, shown", 0, true}}) {
    SCOPED_TRACE(c.name);
    // The cases share one flyer, and the case before may have left it inactive.
    flyer.SetActive(true);
    flyer.GetTransform().SetLocalPosition({0, 0, 0});
    anim.speed = c.speed;
    StartPose(0.5f, destination, c.activeArrive);
    anim.DisableAnim();  // the pose never reads the run flag
    // With the step inside the start, at most 2.5 s have passed after this, which is short of the
    // three-second end. The 1.5 s that follow take it past that end.
    Seconds(2.0f, 0.5f);
    EXPECT_TRUE(flyer.ActiveSelf()) << "still flying";
    Seconds(1.5f, 0.5f);
    EXPECT_EQ(flyer.ActiveSelf(), c.activeArrive);
    // The arrival sets the active state but does not snap to the target. A negative speed has to
    // act like zero, not push the flyer away.
    EXPECT_EQ(flyer.GetTransform().LocalPosition(), Vec3(0, 0, 0)) << "nothing moved";
  }
}

TEST_F(TargetAnimTest, APausedGameNeitherMovesNorEndsThePose) {
  anim.speed = 1;
  StartPose(0.1f, destination, false);
  const Vec3 before = flyer.GetTransform().LocalPosition();
  world.SetTimeScale(0);
  // Ten real seconds are far more than the three the pose may last, so its clock has to count game
  // time.
  Seconds(10, 0.5f);
  EXPECT_TRUE(flyer.ActiveSelf());
  EXPECT_EQ(flyer.GetTransform().LocalPosition(), before);
  world.SetTimeScale(1);
  Seconds(3.5f, 0.5f);
  EXPECT_FALSE(flyer.ActiveSelf());
}

TEST_F(TargetAnimTest, AChaseFollowsPositionOnlyUntilTheRunFlagIsCleared) {
  SceneObject& chased = world.CreateObject("chased");
  chased.GetTransform().SetPosition({10, 0, 8});
  world.Step(0.1f);
  const Quat turn = flyer.GetTransform().Rotation();
  host.StartRoutine(anim.Run(flyer.GetTransform(), chased.GetTransform()));
  EXPECT_EQ(flyer.GetTransform().Position(), Vec3(10, 0, 4)) << "half the way at 0.1 s x 5";

  // A target that keeps moving away is chased frame after frame, with no end of its own.
  for (int i = 0; i < 100; ++i) {
    chased.GetTransform().Translate({0, 0, 1}, Space::World);
    world.Step(0.1f);
  }
  // The target ends at z 108. Each frame halves a gap that has just grown by 1, so the gap settles
  // at 1 and the flyer ends near z 107.
  EXPECT_GT(flyer.GetTransform().Position().z, 100);
  EXPECT_TRUE(flyer.GetTransform().Rotation() == turn);

  anim.DisableAnim();
  // The position is compared only from the end of this frame on, so the test does not fix whether
  // the frame after the clearing still moves the flyer.
  world.Step(0.1f);
  const Vec3 stopped = flyer.GetTransform().Position();
  world.Step(0.1f);
  EXPECT_EQ(flyer.GetTransform().Position(), stopped);
}

TEST_F(TargetAnimTest, AChaseWhoseTargetIsDestroyedEndsWithALogLine) {
  SceneObject& chased = world.CreateObject("chased");
  chased.GetTransform().SetPosition({10, 0, 8});
  world.Step(0.1f);
  host.StartRoutine(anim.Run(flyer.GetTransform(), chased.GetTransform()));
  Log::Capture log;
  world.Destroy(chased);
  world.Step(0.1f);
  // The second frame shows that the log line is not repeated.
  world.Step(0.1f);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(flyer.GetTransform().Position(), Vec3(10, 0, 4));
}

}  // namespace
}  // namespace seam
