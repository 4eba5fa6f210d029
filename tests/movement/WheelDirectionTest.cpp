/*
 * Drives a wheel-turning component through a world stepped at fixed frames and checks the yaw it
 * gives the car and the rotation it hands to the wheels. Each test sets the runner's swap value,
 * runs some frames, then reads the transforms back. The swap must be written before the frames
 * run, because the turn happens while the world steps.
 */
#include <gtest/gtest.h>

#include "movement/Player.h"
#include "movement/WheelDirection.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam::test {
namespace {

// A runner (for its swap value), a car body that turns and two wheels under parents that are
// themselves rotated, so wheels that copied a local rotation would be caught.
struct WheelWorld {
  explicit WheelWorld(float turnSpeed) {
    SceneObject& runner = world.CreateObject("Runner");
    SceneObject& body = world.CreateObject("Body", &runner.GetTransform());
    player = &runner.AddComponent<Player>([&](Player& p) {
      p.verticalMove.moveObject = Ref<SceneObject>(runner);
      p.swerve.moveTransform = Ref<SceneObject>(body);
    });
    car = &world.CreateObject("Car");
    for (int i = 0; i < 2; ++i) {
      SceneObject& axle = world.CreateObject("Axle");
      // The axles are turned 30 and 50 degrees about z, so a wheel matches the car only if its
      // world rotation is set.
      axle.GetTransform().SetEulerAngles({0, 0, 30.0f + 20 * i});
      wheels.push_back(&world.CreateObject("Wheel", &axle.GetTransform()));
    }
    wheel = &car->AddComponent<WheelDirection>([&](WheelDirection& w) {
      w.turn.turnObject = Ref<SceneObject>(*car);
      w.turn.turnSpeed = turnSpeed;
      w.turn.maxAngle = 30;
      w.turn.minAngle = -30;
      for (SceneObject* o : wheels) w.wheels.emplace_back(*o);
    });
  }
  // Maps the upper half of the circle to negative angles so that left turns compare directly: 330
  // becomes -30.
  float Yaw() const {
    float y = car->GetTransform().EulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
  void Frames(int n) { test::Frames(world, n, 0.02f); }

  World world;
  Player* player = nullptr;
  SceneObject* car = nullptr;
  std::vector<SceneObject*> wheels;
  WheelDirection* wheel = nullptr;
};

TEST(WheelDirectionTest, OnlyTheSignOfSwapPicksTheTargetYaw) {
  struct Case {
    float swap;
    float yaw;
  };
  // A fresh world per case starts the yaw at 0, so no case inherits the turn of the one before.
  for (Case c : {Case{0.001f, 30}, Case{250, 30}, Case{-0.5f, -30}, Case{-9999, -30}}) {
    WheelWorld w(100);  // 100 × 0.02 ≥ 1: the target in one frame
    w.player->swap = c.swap;
    w.Frames(1);
    EXPECT_NEAR(w.Yaw(), c.yaw, 1e-3f) << "swap " << c.swap;
    EXPECT_FLOAT_EQ(w.wheel->turn.TargetYaw(), c.yaw);
  }
}

TEST(WheelDirectionTest, EasesByFrameTimesSpeedOfTheRemainingTurnAndBackToZero) {
  WheelWorld w(5);  // 5 × 0.02 = a tenth of the remaining difference per frame
  w.player->swap = 1;
  w.Frames(1);
  float first = w.Yaw();
  // A tenth of 30 is 3, and the bounds leave half a degree each side.
  EXPECT_GT(first, 2.5f);
  EXPECT_LT(first, 3.5f);
  // After 60 frames 0.9^60 of the turn is left, about 0.05 degrees.
  w.Frames(59);
  EXPECT_NEAR(w.Yaw(), 30, 0.1f);
  w.player->swap = 0;
  // One frame back takes 30 to about 27.
  w.Frames(1);
  EXPECT_LT(w.Yaw(), 30);
  EXPECT_GT(w.Yaw(), 25);
  w.Frames(80);
  EXPECT_NEAR(w.Yaw(), 0, 0.1f);
}

TEST(WheelDirectionTest, KeepsThePitchDropsTheRollAndWheelsCopyTheWorldRotation) {
  WheelWorld w(100);
  w.car->GetTransform().SetEulerAngles({10, 0, 25});
  w.player->swap = -1;
  w.Frames(1);
  Vec3 e = w.car->GetTransform().EulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3f);
  EXPECT_NEAR(e.y, 330, 1e-3f);
  // Shifting by 180 around the modulo folds a roll just under 360 to just under 0, so 359.9995
  // passes as -0.0005.
  EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-3f);
  for (SceneObject* wheel : w.wheels) {
    EXPECT_EQ(wheel->GetTransform().Rotation(), w.car->GetTransform().Rotation());
  }
}

TEST(WheelDirectionTest, WithoutARunnerNothingTurns) {
  World world;
  SceneObject& car = world.CreateObject("Car");
  // At this speed one frame would finish a turn, so even an ease back to zero would show against
  // the starting 40.
  car.GetTransform().SetEulerAngles({0, 40, 0});
  car.AddComponent<WheelDirection>([&](WheelDirection& w) {
    w.turn.turnObject = Ref<SceneObject>(car);
    w.turn.turnSpeed = 100;
  });
  world.Step(0.02f);
  EXPECT_NEAR(car.GetTransform().EulerAngles().y, 40, 1e-3f);
}

}  // namespace
}  // namespace seam::test
