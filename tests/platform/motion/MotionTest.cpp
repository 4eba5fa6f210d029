/*
 * Checks timed pushes and arc jumps run as routines on a host component. StartRoutine runs the
 * first pass at once and later frames run the rest, so expected distances are a number of passes
 * times speed times frame time. The tests that measure motion step the world once beforehand, so
 * that the first pass already sees a frame time of 0.1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/motion/Motion.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam {
namespace {

constexpr float kFrame = 0.1f;

class Host : public Component {};

// Members are built in the order declared, so world must stay above the objects made from it. Host
// exists to own the routines; mover is what they move.
struct MotionWorld : ::testing::Test {
  World world;
  SceneObject& hostObject = world.CreateObject("Host");
  Host& host = hostObject.AddComponent<Host>();
  SceneObject& mover = world.CreateObject("Mover");
  std::vector<std::string> events;

  void Frames(int n) { test::Frames(world, n, kFrame); }
};

TEST_F(MotionWorld, PushMovesAlongOwnAxesForItsTimeThenEnds) {
  mover.GetTransform().SetEulerAngles({0, 90, 0});  // its forward is world +x
  world.Step(kFrame);                               // frame time 0.1 from now on
  host.StartRoutine(PushForTime(
      Ref<SceneObject>(mover), {0, 0, -2}, Space::Self, 0.35f, [&] { events.push_back("start"); },
      [&] { events.push_back("end"); }));
  // Passes at timer 0, 0.1, 0.2, 0.3 move; the test at 0.4 ends it.
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  Frames(5);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
  // Four passes move by 2 x 0.1 each, 0.8 in all; backwards along an own forward of +x gives x =
  // -0.8.
  EXPECT_NEAR(mover.GetTransform().Position().x, -0.8f, 1e-4f);
  EXPECT_NEAR(mover.GetTransform().Position().z, 0, 1e-4f);
}

TEST_F(MotionWorld, PushOfZeroTimeStartsAndEndsInOnePassWithoutMoving) {
  world.Step(kFrame);
  // With a time of 0 the first test already ends the push, inside StartRoutine itself.
  host.StartRoutine(PushForTime(
      Ref<SceneObject>(mover), {0, 0, -5}, Space::Self, 0, [&] { events.push_back("start"); },
      [&] { events.push_back("end"); }));
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(mover.GetTransform().Position(), Vec3());
}

TEST_F(MotionWorld, OverlappingPushesAddUpAndAHiddenOwnerSkipsTheEnd) {
  world.Step(kFrame);
  host.StartRoutine(PushForTime(Ref<SceneObject>(mover), {0, 0, 1}, Space::World, 1));
  host.StartRoutine(PushForTime(Ref<SceneObject>(mover), {0, 0, 1}, Space::World, 1, {},
                                [&] { events.push_back("end"); }));
  // Both first passes have run: 2 pushes x 1 x 0.1 = 0.2.
  EXPECT_NEAR(mover.GetTransform().Position().z, 0.2f, 1e-5f);
  // This hides the owner of the routines, not the object they move; both stop where they are and
  // the end callback is not run.
  hostObject.SetActive(false);
  Frames(20);
  EXPECT_NEAR(mover.GetTransform().Position().z, 0.2f, 1e-5f);
  EXPECT_TRUE(events.empty());
}

TEST_F(MotionWorld, JumpRisesTowardsTheApexThenLandsAndGrowsToFullSize) {
  world.Step(kFrame);
  Transform& t = mover.GetTransform();
  t.SetLocalPosition({0, 0, -4});
  t.SetLocalScale({0, 0, 0});
  bool landed = false;
  host.StartRoutine(JumpAlongArc(Ref<SceneObject>(mover), ArcJump{}, [&] { landed = true; }));
  // First pass: timer 0.1 < 0.5, so it heads for the apex (0, 1, 0) by 2 x 0.1.
  Vec3 first = t.LocalPosition();
  EXPECT_GT(first.y, 0);
  EXPECT_NEAR(Vec3::Distance(first, {0, 0, -4}), 0.2f, 1e-5f);
  float highest = 0;
  int frames = 0;
  // The frame limit keeps a jump that fails to land from looping forever.
  while (!landed && frames < 200) {
    world.Step(kFrame);
    highest = std::max(highest, t.LocalPosition().y);
    ++frames;
  }
  ASSERT_TRUE(landed);
  EXPECT_GT(highest, 0.15f);  // four passes towards the apex lift it about 0.19
  EXPECT_EQ(t.LocalPosition(), Vec3());
  EXPECT_EQ(t.LocalScale(), Vec3::One());
  // About 4 units of path at 0.2 units per pass.
  EXPECT_GE(frames, 17);
  EXPECT_LE(frames, 23);
}

TEST_F(MotionWorld, JumpThatCanNeverArriveLandsAtOnce) {
  for (float speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Transform& t = mover.GetTransform();
    // The previous round left the mover landed, so it is put away from the target again each time.
    t.SetLocalPosition({3, 0, 9});
    t.SetLocalScale({0, 0, 0});
    bool landed = false;
    ArcJump jump;
    jump.speed = speed;
    RoutineHandle h =
        host.StartRoutine(JumpAlongArc(Ref<SceneObject>(mover), jump, [&] { landed = true; }));
    EXPECT_TRUE(landed) << speed;
    EXPECT_FALSE(world.Routines().IsRunning(h)) << speed;
    EXPECT_EQ(t.LocalPosition(), Vec3()) << speed;
    EXPECT_EQ(t.LocalScale(), Vec3::One()) << speed;
  }
}

TEST_F(MotionWorld, FarJumpEndsOnlyWhenThePositionArrives) {
  world.Step(kFrame);
  Transform& t = mover.GetTransform();
  t.SetLocalPosition({0, 0, 20});
  t.SetLocalScale({0, 0, 0});
  bool landed = false;
  host.StartRoutine(JumpAlongArc(Ref<SceneObject>(mover), ArcJump{}, [&] { landed = true; }));
  Frames(10);  // the growth (about 0.87 s) is done, the flight is not
  EXPECT_EQ(t.LocalScale(), Vec3::One());
  EXPECT_FALSE(landed);
  // 20 units at 2 per second take about 10 s, or 100 passes, so 200 more frames are ample.
  Frames(200);
  EXPECT_TRUE(landed);
  EXPECT_EQ(t.LocalPosition(), Vec3());
}

TEST_F(MotionWorld, AMovedObjectThatIsDestroyedEndsTheMotion) {
  world.Step(kFrame);
  RoutineHandle h =
      host.StartRoutine(PushForTime(Ref<SceneObject>(mover), {0, 0, 1}, Space::World, 10));
  // The push would last 10 s and just 0.2 s pass here, so running out of time cannot be what ends
  // it.
  world.Destroy(mover);
  Frames(2);
  EXPECT_FALSE(world.Routines().IsRunning(h));
}

}  // namespace
}  // namespace seam
