#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/Presenter.h"
#include "frontend/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"

namespace seam::test {
namespace {

using frontend::FrameClock;

TEST(Presenter, FrameClockGivesRealTimeHeldAfterStallsAndNeverBackwards) {
  struct Case {
    const char* what;
    double now;
    float expected;
  };
  // One clock through the whole table: each row is the next frame's start.
  const Case cases[] = {
      {"the first frame, whatever the clock reads", 500.0, FrameClock::kFirstFrameSeconds},
      {"a frame at 60 Hz", 500.016, 0.016f},
      {"a frame at 30 Hz", 500.049, 0.033f},
      {"a stall of five seconds", 505.049, FrameClock::kMaxFrameSeconds},
      {"the clock steps back", 505.0, 0.0f},
      {"after the step back, time since the reading before", 505.02, 0.02f},
  };
  FrameClock clock;
  for (const Case& c : cases) EXPECT_NEAR(clock.FrameSecondsAt(c.now), c.expected, 1e-4) << c.what;

  FrameClock tight(0.05f);
  tight.FrameSecondsAt(0);
  EXPECT_NEAR(tight.FrameSecondsAt(1.0), 0.05f, 1e-6) << "a clock's own hold";
}

// A rig created after the presenter opened still places the camera before the frame is drawn:
// the draw list of a frame sees the camera where the brain put it in that same frame.
TEST(Presenter, DrawsTheCameraWhereTheBrainPlacedItInTheSameFrame) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  World world;
  std::string error;
  frontend::WindowOptions wo;
  wo.vsync = false;
  wo.visible = false;
  auto window = frontend::Window::Open(wo, error);
  ASSERT_TRUE(window) << error;
  frontend::FontFile font;
  auto presenter = frontend::Presenter::Open(world, {}, window->IsEs(), &font, error);
  ASSERT_TRUE(presenter) << error;

  SceneObject& camera = world.CreateObject("MainCamera");
  camera.SetTag("MainCamera");
  camera.AddComponent<Camera>();
  SceneObject& target = world.CreateObject("Target");
  SceneObject& rigObject = world.CreateObject("Rig");
  rigObject.AddComponent<CameraRig>([&](CameraRig& rig) {
    rig.follow = Ref<SceneObject>(target);
    rig.followOffset = Vec3(0, 5, -10);
  });
  const Vec2 screen{540, 960};
  presenter->Frame(1.0f / 60.0f, screen);
  target.GetTransform().SetLocalPosition(Vec3(3, 0, 40));
  presenter->Frame(1.0f / 60.0f, screen);

  const gfx::FrameView& drawn = presenter->LastDrawList().frame;
  ASSERT_TRUE(drawn.hasCamera);
  EXPECT_NEAR(drawn.cameraPosition.x, 3, 1e-4);
  EXPECT_NEAR(drawn.cameraPosition.y, 5, 1e-4);
  EXPECT_NEAR(drawn.cameraPosition.z, 30, 1e-4);
  presenter.reset();  // its GL resources go while the window's context is there
}

}  // namespace
}  // namespace seam::test
