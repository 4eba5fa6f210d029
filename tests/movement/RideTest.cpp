/*
 * Lets a runner board a kart and checks how the ride starts, follows and ends. Contact is made by
 * calling OnTriggerEnter directly, so boarding happens at a chosen frame and not when the bodies
 * meet. From then on each frame brings the kart to the body's x and z and puts the sideways shift
 * in the player's swap, until the distance is covered or the player is stopped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "movement/Player.h"
#include "movement/Ride.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam::test {
namespace {

// A runner whose body a finger pixel moves 5 × 0.02 = 0.1 units sideways, running 10 units a
// second, and a kart 5 units ahead that carries her for 3 units once touched.
struct RideWorld {
  RideWorld() {
    world.GetSystem<Input>().SetSource(script);
    SceneObject& runner = world.CreateObject("Runner");
    body = &world.CreateObject("Body", &runner.GetTransform());
    bodyVolume = &body->AddComponent<BoxCollider>();
    player = &runner.AddComponent<Player>([&](Player& p) {
      p.verticalMove.moveObject = Ref<SceneObject>(runner);
      p.verticalMove.moveSpeed = 10;
      p.swerve.moveTransform = Ref<SceneObject>(*body);
      p.swerve.swerveSpeed = 5;
      p.swerve.border.min = -2;
      p.swerve.border.max = 2;
    });
    kart = &world.CreateObject("Kart");
    // The height differs from the body's 0, so a kart that copied y as well would be noticed.
    kart->GetTransform().SetPosition({0, 0.1f, 5});
    ride = &kart->AddComponent<Ride>([](Ride& r) { r.distance = 3; });
  }
  void Frames(int n) { test::Frames(world, n); }
  Vec3 Kart() const { return kart->GetTransform().Position(); }
  Vec3 Body() const { return body->GetTransform().Position(); }

  World world;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  SceneObject* body = nullptr;
  BoxCollider* bodyVolume = nullptr;
  Player* player = nullptr;
  SceneObject* kart = nullptr;
  Ride* ride = nullptr;
};

TEST(RideTest, CarriesTheRunnerForItsDistanceWithHerSteeringAsSwapThenStaysParked) {
  RideWorld r;
  int boarded = 0;
  Connection onBoard = r.ride->onBoard.AddListener([&] { ++boarded; });
  // Press and two still frames come before boarding, then 5 pixels, a still frame and 3 pixels
  // back. The long hold keeps the finger down past the ride, which needs about 18 frames at 10 /
  // 60 units each.
  r.script->Press({100, 100}).Hold(2).Drag({5, 0}).Hold(1).Drag({-3, 0}).Hold(60);
  r.Frames(3);
  EXPECT_FALSE(r.ride->Riding());
  EXPECT_EQ(r.Kart(), Vec3(0, 0.1f, 5)) << "untouched, the kart waits";
  EXPECT_EQ(boarded, 0);

  r.ride->OnTriggerEnter(*r.bodyVolume);
  EXPECT_EQ(boarded, 1) << "boarding is told at once";
  const float boardedAt = r.Body().z;
  r.Frames(1);  // the finger moves 5 pixels to +x
  EXPECT_TRUE(r.ride->Riding());
  EXPECT_NEAR(r.player->swap, 0.5f, 1e-4f);
  EXPECT_NEAR(r.Kart().x, r.Body().x, 1e-5f);
  EXPECT_NEAR(r.Kart().z, r.Body().z, 1e-5f);
  EXPECT_FLOAT_EQ(r.Kart().y, 0.1f) << "the kart keeps its own height";
  r.Frames(1);  // held still
  EXPECT_EQ(r.player->swap, 0.0f);
  r.Frames(1);  // 3 pixels back
  EXPECT_NEAR(r.player->swap, -0.3f, 1e-4f);

  while (r.ride->Riding()) r.Frames(1);
  EXPECT_GE(r.Body().z - boardedAt, 3.0f);
  // The distance is checked once per frame, so the ride may overshoot by at most one frame's run,
  // about 0.17 units.
  EXPECT_LT(r.Body().z - boardedAt, 3.0f + 10.0f / 60 + 1e-4f)
      << "stepped off on the frame it was due";
  EXPECT_EQ(r.player->swap, 0.0f);
  const Vec3 parked = r.Kart();
  r.ride->OnTriggerEnter(*r.bodyVolume);  // a later contact boards no more
  // The runner keeps going in these frames, so a kart that had boarded her again would move away
  // from its parked position.
  r.Frames(5);
  EXPECT_FALSE(r.ride->Riding());
  EXPECT_EQ(r.Kart(), parked);
  EXPECT_EQ(boarded, 1);
}

TEST(RideTest, TheFinishLinesStopEndsTheRideAndClearsSwap) {
  RideWorld r;
  r.script->Press({100, 100}).Drag({4, 0}).Hold(10);
  r.Frames(1);
  r.ride->OnTriggerEnter(*r.bodyVolume);
  r.Frames(1);
  ASSERT_TRUE(r.ride->Riding());
  // Both must hold before the stop, or the checks after it would pass without proving anything.
  ASSERT_NE(r.player->swap, 0.0f);
  r.player->isStop = true;
  // Two frames cover far less than the 3 units, so it is the stop that ends this ride and not the
  // distance.
  r.Frames(1);
  EXPECT_FALSE(r.ride->Riding());
  EXPECT_EQ(r.player->swap, 0.0f);
}

}  // namespace
}  // namespace seam::test
