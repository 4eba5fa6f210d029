#include <gtest/gtest.h>

#include "movement/FollowCamera.h"
#include "platform/scene/World.h"

namespace seam::test {
namespace {

// A camera and a followed object under one parent that is itself moved away from the origin,
// so a camera that read world positions instead of local ones would be caught.
struct CameraWorld {
  CameraWorld(Vec3 followStart, Vec3 cameraStart, float speed) {
    SceneObject& space = world.CreateObject("Space");
    space.GetTransform().SetPosition({100, 0, 0});
    followed = &world.CreateObject("Followed", &space.GetTransform());
    followed->GetTransform().SetLocalPosition(followStart);
    SceneObject& cam = world.CreateObject("Camera", &space.GetTransform());
    cam.GetTransform().SetLocalPosition(cameraStart);
    camera = &cam.AddComponent<FollowCamera>([&](FollowCamera& c) {
      c.followObject = Ref<SceneObject>(*followed);
      c.speed = speed;
    });
  }
  Vec3 CameraAt() const { return camera->GetTransform().LocalPosition(); }

  World world;
  SceneObject* followed = nullptr;
  FollowCamera* camera = nullptr;
};

TEST(FollowCameraTest, OffsetIsTheSumOfBothStartPositionsSoTheCameraRestsTwoStartsAway) {
  const Vec3 f0{1, 2, 0}, c0{0, 3, -6};
  CameraWorld w(f0, c0, 600);  // speed × 1/60 = 10: one frame reaches the target
  w.world.Step(1.0f / 60);
  EXPECT_EQ(w.camera->offsett, f0 + c0);
  EXPECT_EQ(w.CameraAt(), c0 + f0 * 2);
}

TEST(FollowCameraTest, FollowedObjectAtTheOriginLeavesTheCameraWhereItIsUntilItMoves) {
  const Vec3 c0{0, 4, -8};
  CameraWorld w({0, 0, 0}, c0, 2);
  for (int i = 0; i < 30; ++i) w.world.Step(1.0f / 60);
  EXPECT_EQ(w.CameraAt(), c0);
  w.followed->GetTransform().SetLocalPosition({0, 0, 5});
  w.world.Step(1.0f / 60);
  Vec3 moved = w.CameraAt();
  EXPECT_NE(moved, c0);
  // One step covers 2/60 of the remaining way in angle and length.
  Vec3 target = c0 + Vec3{0, 0, 5};
  EXPECT_NEAR(moved.Magnitude(), c0.Magnitude() + (target.Magnitude() - c0.Magnitude()) / 30,
              1e-4f);
  EXPECT_NEAR(Vec3::Angle(c0, moved), Vec3::Angle(c0, target) / 30, 1e-2f);
}

TEST(FollowCameraTest, GlidesAfterTheFrameSoItSeesWhereTheFollowedObjectEnded) {
  // The followed object is moved by a component that runs in the frame; the camera, with a
  // factor that reaches the target in one frame, must end on that frame's final position.
  struct Mover : Component {
    void OnFrame() override {
      Vec3 p = GetTransform().LocalPosition();
      GetTransform().SetLocalPosition({p.x, p.y, p.z + 1});
    }
  };
  CameraWorld w({0, 0, 0}, {0, 2, -4}, 1000);
  w.followed->AddComponent<Mover>();
  for (int i = 1; i <= 5; ++i) {
    w.world.Step(1.0f / 60);
    EXPECT_EQ(w.CameraAt(), Vec3(0, 2, -4 + static_cast<float>(i))) << "frame " << i;
  }
}

TEST(FollowCameraTest, ZeroSpeedFreezesTheCamera) {
  CameraWorld w({3, 0, 0}, {0, 2, -4}, 0);
  w.world.Step(1.0f / 60);
  w.followed->GetTransform().SetLocalPosition({9, 9, 9});
  for (int i = 0; i < 10; ++i) w.world.Step(1.0f / 60);
  EXPECT_EQ(w.CameraAt(), Vec3(0, 2, -4));
}

}  // namespace
}  // namespace seam::test
