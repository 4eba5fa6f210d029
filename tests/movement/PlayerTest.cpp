/*
 * Plays scripted fingers into a small runner, frame by frame, and checks where its root and body
 * end up. Input reaches the Player, which shifts the body sideways inside its border while the
 * root runs forward; the hold calls and isStop switch parts of that off. The later tests use
 * Border, Movement and Rotate directly on bare objects, without frames or input, to pin down which
 * axes and which space each one works in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dress/Dress.h"
#include "movement/Border.h"
#include "movement/Movement.h"
#include "movement/Player.h"
#include "movement/Rotate.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam::test {
namespace {

// A runner as a level builds it: the root runs forward, its body child is steered sideways
// between -2 and 2. A finger pixel moves the body 5 × 0.02 = 0.1 units.
struct RunnerWorld {
  explicit RunnerWorld(float frame = 1.0f / 60) : frame(frame) {
    // Member initialisers run before this body, so script already points to its input although it
    // is declared further down.
    world.GetSystem<Input>().SetSource(script);
    SceneObject& runner = world.CreateObject("Runner");
    body = &world.CreateObject("Body", &runner.GetTransform());
    player = &runner.AddComponent<Player>([&](Player& p) {
      p.verticalMove.moveObject = Ref<SceneObject>(runner);
      p.verticalMove.moveSpeed = 3;
      p.swerve.moveTransform = Ref<SceneObject>(*body);
      p.swerve.swerveSpeed = 5;
      p.swerve.border.min = -2;
      p.swerve.border.max = 2;
    });
  }
  void Frames(int n) { test::Frames(world, n, frame); }
  float BodyX() const { return body->GetTransform().LocalPosition().x; }
  float RunZ() const { return player->Owner().GetTransform().Position().z; }

  float frame;
  World world;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  SceneObject* body = nullptr;
  Player* player = nullptr;
};

TEST(PlayerTest, FingerMovementSteersTheBodyAndStopsExactlyAtTheBorder) {
  RunnerWorld r;
  // Each call fills one frame. The press moves nothing, 10 pixels give 1.0, 20 more would give 3.0
  // but are cut to 2, and 10 back give 1.0.
  r.script->Press({500, 500}).Drag({10, 0}).Drag({20, 0}).Drag({-10, 0});
  r.Frames(2);
  EXPECT_FLOAT_EQ(r.BodyX(), 1.0f);
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.BodyX(), 2.0f);  // 3 would be past the border
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.BodyX(), 1.0f);  // back from the border, not from 3
}

TEST(PlayerTest, OnlyMovedAndStationaryFingersSteerAndAStillFingerReappliesTheBorder) {
  RunnerWorld r;
  // Starts outside the border on purpose, so any clamping shows as a jump from 5 to 2. The y of 1
  // shows that the clamp leaves the other coordinates alone.
  r.body->GetTransform().SetLocalPosition({5, 1, 0});
  r.script->Press({0, 0});
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.BodyX(), 5.0f);  // a began frame does not steer
  r.script->Hold(1);
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.BodyX(), 2.0f);
  EXPECT_FLOAT_EQ(r.body->GetTransform().LocalPosition().y, 1.0f);
  r.body->GetTransform().SetLocalPosition({-5, 0, 0});
  r.script->Release();
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.BodyX(), -5.0f);  // nor does an ended one
}

TEST(PlayerTest, RunsForwardAlongItsOwnAxisWithOrWithoutAFinger) {
  RunnerWorld r(0.02f);
  // A quarter turn about y points the runner's forward axis along world +x, so two frames should
  // add 2 × 3 × 0.02 = 0.12 to x and nothing to z.
  r.player->Owner().GetTransform().SetLocalEulerAngles({0, 90, 0});
  r.Frames(2);
  Vec3 p = r.player->Owner().GetTransform().Position();
  EXPECT_NEAR(p.x, 2 * 3 * 0.02f, 1e-5f);
  EXPECT_NEAR(p.z, 0, 1e-5f);
}

TEST(PlayerTest, HoldingStopsTheRunButNotTheSteeringAndStoppingEndsBoth) {
  RunnerWorld r;
  r.Frames(1);
  float z = r.RunZ();
  r.player->StopMoveFoward();
  // The 10 pixels are spread over three frames, so the steps add up to 1.0 in total. Rounding of
  // the thirds is why the check below uses a tolerance.
  r.script->Press({0, 0}).Drag({10, 0}, 3);
  r.Frames(4);
  EXPECT_FLOAT_EQ(r.RunZ(), z);
  EXPECT_NEAR(r.BodyX(), 1.0f, 1e-5f);

  r.player->ContinueMoveFoward();
  r.Frames(1);
  EXPECT_GT(r.RunZ(), z);

  r.player->isStop = true;
  // Taken again because the runner has moved on since the first reading.
  z = r.RunZ();
  float x = r.BodyX();
  r.script->Drag({10, 0}, 2);
  r.Frames(2);
  EXPECT_FLOAT_EQ(r.RunZ(), z);
  EXPECT_FLOAT_EQ(r.BodyX(), x);
  // The finger is still moving in these frames, so a zero here comes from the stop and not from a
  // resting finger.
  EXPECT_EQ(r.player->swap, 0.0f);
}

TEST(PlayerTest, SidewaysShiftPerFrameDoesNotDependOnTheFrameRate) {
  // one world at a time: the runner slot is shared by all worlds
  auto shiftAt = [](float frame) {
    RunnerWorld r(frame);
    // 4 pixels × 0.1 = 0.4 at either rate. A shift scaled by frame time would be twice as large at
    // 1/30 as at 1/60.
    r.script->Press({0, 0}).Drag({4, 0});
    r.Frames(2);
    return r.BodyX();
  };
  EXPECT_FLOAT_EQ(shiftAt(1.0f / 30), 0.4f);
  EXPECT_FLOAT_EQ(shiftAt(1.0f / 60), 0.4f);
}

TEST(PlayerTest, ASecondRunnerRemovesOnlyItself) {
  RunnerWorld r;
  EXPECT_EQ(Player::Instance(r.world), r.player);
  SceneObject& other = r.world.CreateObject("Other");
  other.AddComponent<Player>();
  // Looked up through the object, because the reference AddComponent returned belongs to a
  // component that has removed itself.
  EXPECT_EQ(other.GetComponent<Player>(), nullptr);
  EXPECT_EQ(Player::Instance(r.world), r.player);
  r.world.Destroy(r.player->Owner());
  EXPECT_EQ(Player::Instance(r.world), nullptr);
}

TEST(PlayerTest, TailoringTheDressPlaysTheRunnersOrbit) {
  RunnerWorld r;
  ParticleEmitter& orbit = r.world.CreateObject("Orbit").AddComponent<ParticleEmitter>();
  r.player->particles.orbit = Ref<ParticleEmitter>(orbit);
  Dress& dress = r.world.CreateObject("Dress").AddComponent<Dress>();
  // Nothing here links the dress to the runner, so Merge() has to find the runner's emitter by
  // itself.
  dress.Merge();
  EXPECT_EQ(orbit.PlayCount(), 1);
}

// Which position each clamp reads and writes, with the body under a parent at x = 10.
struct BorderCase {
  const char* name;
  BorderAxis axis;
  float min, max;
  void (*run)(Border&);
  Vec3 local;
  Vec3 expectedLocal;
};

TEST(BorderTest, ClampsTheNamedCoordinateInOrderBelowMinThenAboveMax) {
  // Lambdas without captures convert to the plain function pointer that BorderCase stores.
  auto run = [](Border& b) { b.Run(); };
  auto world = [](Border& b) { b.RunBorder(); };
  auto local = [](Border& b) { b.RunLocalBorder(); };
  // The rows with min above max show that the two checks exclude each other: 1 is below 2 and
  // becomes 2, and is not then tested against -2. Running both in turn would end at -2.
  const std::vector<BorderCase> cases = {
      {"local x below", BorderAxis::x, -1, 1, run, {-3, 5, 5}, {-1, 5, 5}},
      {"local x ignores the axis", BorderAxis::z, -1, 1, run, {3, 5, 5}, {1, 5, 5}},
      {"world x", BorderAxis::x, 8, 9, world, {3, 0, 0}, {-1, 0, 0}},  // world 13 -> 9
      {"min above max: below min", BorderAxis::x, 2, -2, run, {1, 0, 0}, {2, 0, 0}},
      {"min above max: not below", BorderAxis::x, 2, -2, run, {3, 0, 0}, {-2, 0, 0}},
      {"axis y", BorderAxis::y, 0, 1, local, {3, 3, 3}, {3, 1, 3}},
      {"axis z", BorderAxis::z, 0, 1, local, {3, 3, -3}, {3, 3, 0}},
      {"unknown axis does nothing", static_cast<BorderAxis>(3), 0, 1, local, {3, 3, 3}, {3, 3, 3}},
  };
  for (const BorderCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject& parent = w.CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    SceneObject& o = w.CreateObject("o", &parent.GetTransform());
    o.GetTransform().SetLocalPosition(c.local);
    Border b;
    b.borderAxis = c.axis;
    b.min = c.min;
    b.max = c.max;
    b.SetMoveObject(Ref<SceneObject>(o));
    c.run(b);
    EXPECT_EQ(o.GetTransform().LocalPosition(), c.expectedLocal);
  }
}

TEST(MovementTest, SidewaysAndBackMovesUseWorldAxesAndOnlySidewaysMovesClamp) {
  World w;
  SceneObject& parent = w.CreateObject("parent");
  parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  SceneObject& o = w.CreateObject("o", &parent.GetTransform());
  Movement m;
  m.moveObject = Ref<SceneObject>(o);
  m.moveSpeed = 2;
  m.Start();
  // Limits are set after Start() and before the copy is made; the copy then points to this same
  // border.
  m.border->min = -1;
  m.border->max = 1;
  Movement copy = m;
  EXPECT_EQ(copy.border, m.border);  // copies share the border

  // 5 × 2 × 1 = 10 along world z, despite the turned parent, and far outside the limits of -1 and
  // 1.
  m.MoveLocalFowardBack(5, 1);
  EXPECT_EQ(o.GetTransform().Position(), Vec3(0, 0, 10));  // no clamp
  m.MoveLeftRight(1, 1);
  EXPECT_EQ(o.GetTransform().Position(), Vec3(1, 0, 10));  // world x 2 clamped to 1
  o.GetTransform().SetPosition(Vec3::Zero());
  m.MoveLocalLeftRight(1, 1);  // world +x is local -z under the turned parent: x stays 0
  // The clamp looks at local x, which is still 0, so world x may pass the limit of 1 and reach 2.
  EXPECT_EQ(o.GetTransform().Position(), Vec3(2, 0, 0));
}

TEST(RotateTest, TurnsTheForwardAxisTowardsTheGroundDirection) {
  World w;
  SceneObject& o = w.CreateObject("o");
  o.GetTransform().SetPosition({1, 2, 3});
  // The direction's x and y become ground x and z. Its third number is ignored, which the 99 is
  // there to show.
  Rotate().RotateCharacter(o.GetTransform(), Vec3(1, 0, 99));
  EXPECT_EQ(o.GetTransform().Forward(), Vec3(1, 0, 0));
  Rotate().RotateCharacter(o.GetTransform(), Vec3(0, -1, 0));
  EXPECT_EQ(o.GetTransform().Forward(), Vec3(0, 0, -1));
}

}  // namespace
}  // namespace seam::test
