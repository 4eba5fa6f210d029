#include <gtest/gtest.h>

#include <vector>

#include "FrontendFixture.h"
#include "frontend/Window.h"
#include "platform/input/ScriptedInput.h"

namespace seam::test {
namespace {

using frontend::WindowInput;

TEST(WindowInput, FingersGoThroughTheirPhasesOncePerFrame) {
  WindowInput in;
  InputState s;
  in.FingerDown(-1, {10, 20});  // the mouse's left button
  in.Poll(0.016f, s);
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(s.touches[0].fingerId, 0);
  EXPECT_EQ(s.touches[0].deltaPosition, Vec2(0, 0));

  in.FingerMove(-1, {14, 20});
  in.FingerMove(-1, {16, 23});    // two motions in one frame add up
  in.FingerDown(77, {300, 300});  // a real finger joins
  in.Poll(0.016f, s);
  ASSERT_EQ(s.touches.size(), 2u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches[0].deltaPosition, Vec2(6, 3));
  EXPECT_EQ(s.touches[1].phase, TouchPhase::Began);
  EXPECT_EQ(s.touches[1].fingerId, 1);

  in.FingerUp(77, {300, 300});
  in.Poll(0.016f, s);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(s.touches[1].phase, TouchPhase::Ended);
  in.Poll(0.016f, s);
  ASSERT_EQ(s.touches.size(), 1u);  // an ended finger is gone the frame after

  // A tap inside one frame is still a press, and its lift comes the frame after.
  in.FingerUp(-1, {16, 23});
  in.FingerDown(5, {1, 1});
  in.FingerUp(5, {1, 1});
  in.Poll(0.016f, s);
  ASSERT_EQ(s.touches.size(), 2u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(s.touches[1].phase, TouchPhase::Began);
  in.Poll(0.016f, s);
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
}

// A lift and a press again inside one frame (a quick double tap, a jittery button) is, to the
// game, one touch that goes on: no Ended, no second Began.
TEST(FingerInput, ALiftAndPressInsideOneFrameContinuesTheTouch) {
  frontend::FingerInput in;
  InputState s;
  in.FingerDown(9, {10, 10});
  in.Poll(0.016f, s);
  in.FingerUp(9, {12, 10});
  in.FingerDown(9, {20, 10});
  in.FingerDown(9, {99, 99});  // a second press of a finger that is down changes nothing
  in.Poll(0.016f, s);
  ASSERT_EQ(s.touches.size(), 1u);
  EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(s.touches[0].fingerId, 1);
  EXPECT_EQ(s.touches[0].deltaPosition, Vec2(10, 0));
}

// Touch fingers count from 1 again once none is down, also while the mouse button is held (its
// finger is 0); LiftAll ends every finger, each reported once as Ended.
TEST(FingerInput, FingerIdsStartOverOnceNoTouchIsDownAndLiftAllEndsEveryFinger) {
  using frontend::FingerInput;
  FingerInput in;
  InputState s;
  auto ids = [&] {
    std::vector<int> out;
    for (const Touch& t : s.touches) out.push_back(t.fingerId);
    return out;
  };
  in.FingerDown(FingerInput::kMouse, {1, 1});
  in.FingerDown(500, {2, 2});
  in.FingerDown(501, {3, 3});
  in.Poll(0.016f, s);
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2}));
  in.FingerUp(500, {2, 2});
  in.Poll(0.016f, s);
  in.FingerDown(502, {4, 4});  // 501 is still down: the next id goes on counting
  in.Poll(0.016f, s);
  EXPECT_EQ(ids(), (std::vector<int>{0, 2, 3}));
  in.FingerUp(501, {3, 3});
  in.FingerUp(502, {4, 4});
  in.Poll(0.016f, s);
  in.FingerDown(503, {5, 5});
  in.Poll(0.016f, s);
  EXPECT_EQ(ids(), (std::vector<int>{0, 1}));

  in.LiftAll();
  in.FingerMove(503, {50, 50});  // a lifted finger no longer moves
  in.Poll(0.016f, s);
  ASSERT_EQ(s.touches.size(), 2u);
  for (const Touch& t : s.touches) {
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.deltaPosition, Vec2(0, 0));
  }
  in.Poll(0.016f, s);
  EXPECT_TRUE(s.touches.empty());
}

TEST(WindowInput, TheLeftButtonIsAFingerNotAlsoAMouseButton) {
  WindowInput in;
  InputState s;
  in.MouseButton(0, true);
  in.MouseButton(2, true);
  in.MouseAt({5, 6});
  in.Poll(0.016f, s);
  EXPECT_EQ(s.mouseButtons, 1u << 2);
  EXPECT_EQ(s.mousePosition, Vec2(5, 6));
}

// The runner's body x after the same drag given as scripted touches to a headless world and as
// mouse events to the window.
TEST(WindowInput, AMouseDragInTheWindowSteersTheRunnerAsTheSameTouchesDoHeadless) {
  const int steps = 12;
  const Vec2 start{270, 300};
  const float dx = 8;

  float headlessX = 0;
  {
    // The runner is a singleton: the headless world goes before the windowed one starts.
    WindowScene headless("runner");
    headless.front.reset();  // the same scene, stepped without a window
    auto script = std::make_shared<ScriptedInput>();
    headless.world.GetSystem<Input>().SetSource(script);
    headless.world.GetSystem<Input>().SetScreenSize({540, 960});
    script->Press(start);
    for (int i = 0; i < steps; ++i) script->Drag({dx, 0});
    script->Release();
    for (int i = 0; i < steps + 2; ++i) headless.world.Step(1.0f / 60.0f);
    headlessX = headless.Find("Body").GetTransform().LocalPosition().x;
  }

  WindowScene windowed("runner");
  PushLeftMouse(SDL_MOUSEBUTTONDOWN, start.x, start.y);
  windowed.Frames(1);
  for (int i = 1; i <= steps; ++i) {
    PushLeftMouse(SDL_MOUSEMOTION, start.x + dx * static_cast<float>(i), start.y);
    windowed.Frames(1);
  }
  PushLeftMouse(SDL_MOUSEBUTTONUP, start.x + dx * steps, start.y);
  windowed.Frames(1);
  float windowX = windowed.Find("Body").GetTransform().LocalPosition().x;

  EXPECT_GT(headlessX, 0.5f);  // the drag did steer
  EXPECT_FLOAT_EQ(windowX, headlessX);
}

}  // namespace
}  // namespace seam::test
