/*
 * Plays written touch and mouse scripts through the Input system and checks what a game would read
 * frame by frame. Commands are chained on a ScriptedInput, which lays them out on a timeline of
 * frames; each world step then plays one frame, and Input holds the result until the next step.
 * ScriptedWorld joins the two and hands back the touches of a frame. The last tests cover Input by
 * itself and a component reading it in OnFrame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

// A world whose input plays a script; Frame() steps once and returns what Input then holds.
struct ScriptedWorld {
  World world;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  ScriptedWorld() { world.GetSystem<Input>().SetSource(script); }
  Input& In() { return world.GetSystem<Input>(); }
  // Copies the touches out after the step, so a test can keep the result of one frame and compare
  // it after later ones have replaced what Input holds.
  std::vector<Touch> Frame(float seconds = 0.02f) {
    world.Step(seconds);
    std::vector<Touch> out;
    for (int i = 0; i < In().TouchCount(); ++i) out.push_back(In().GetTouch(i));
    return out;
  }
};

TEST(ScriptedInput, PressDragReleaseGivesPhasesPositionsAndDeltas) {
  ScriptedWorld w;
  // Press and Release take one frame each, Drag three and Hold two, which makes the seven frames
  // expected below. The drag's (30, -60) is the whole way, so each of its frames moves by (10,
  // -20).
  w.script->Press({100, 200}).Drag({30, -60}, 3).Hold(2).Release();

  struct Expect {
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
  };
  const std::vector<Expect> expected = {
      {TouchPhase::Began, {100, 200}, {0, 0}},      {TouchPhase::Moved, {110, 180}, {10, -20}},
      {TouchPhase::Moved, {120, 160}, {10, -20}},   {TouchPhase::Moved, {130, 140}, {10, -20}},
      {TouchPhase::Stationary, {130, 140}, {0, 0}}, {TouchPhase::Stationary, {130, 140}, {0, 0}},
      {TouchPhase::Ended, {130, 140}, {0, 0}},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    auto touches = w.Frame();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, expected[i].phase);
    EXPECT_EQ(touches[0].position, expected[i].position);
    EXPECT_EQ(touches[0].deltaPosition, expected[i].delta);
    EXPECT_EQ(touches[0].fingerId, 0);
  }
  EXPECT_TRUE(w.script->Finished());
  EXPECT_TRUE(w.Frame().empty());
  EXPECT_EQ(w.In().TouchCount(), 0);
}

TEST(ScriptedInput, DragDeltasAddUpExactlyOverUnevenSplits) {
  ScriptedWorld w;
  // A third of 10 or of 1 has no exact float value, so rounding must not pile up: the finger has
  // to end on the full offset.
  w.script->Press({0, 0}).Drag({10, 1}, 3);
  w.Frame();
  Vec2 sum;
  for (int i = 0; i < 3; ++i) sum += w.Frame()[0].deltaPosition;
  EXPECT_FLOAT_EQ(sum.x, 10);
  EXPECT_FLOAT_EQ(sum.y, 1);
  EXPECT_EQ(w.In().GetTouch(0).position, Vec2(10, 1));
}

TEST(ScriptedInput, SecondFingerKeepsOrderAndFirstFingerStaysFirst) {
  ScriptedWorld w;
  // Finger 3 goes down first; finger 1 joins in the same frame via Back, then lifts first.
  w.script->Press({10, 10}, 3).Back(1).Press({500, 500}, 1).Drag({0, 5}, 1, 1).Release(1);
  // Both presses share frame 0, finger 1 drags in frame 1 and lifts in frame 2. Finger 3 has no
  // further commands and is reported as stationary until something releases it.
  auto f0 = w.Frame();
  ASSERT_EQ(f0.size(), 2u);
  EXPECT_EQ(f0[0].fingerId, 3);
  EXPECT_EQ(f0[1].fingerId, 1);
  EXPECT_EQ(f0[1].phase, TouchPhase::Began);
  auto f1 = w.Frame();
  ASSERT_EQ(f1.size(), 2u);
  EXPECT_EQ(f1[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(f1[1].phase, TouchPhase::Moved);
  auto f2 = w.Frame();
  ASSERT_EQ(f2.size(), 2u);
  EXPECT_EQ(f2[1].phase, TouchPhase::Ended);
  auto f3 = w.Frame();
  ASSERT_EQ(f3.size(), 1u);
  EXPECT_EQ(f3[0].fingerId, 3);
  EXPECT_EQ(f3[0].phase, TouchPhase::Stationary);
}

TEST(ScriptedInput, CancelEndsTheTouchAndANewPressBeginsAgain) {
  ScriptedWorld w;
  // The four frames are press, cancel, the empty one from Wait, and the new press, which begins a
  // fresh touch instead of continuing the canceled one.
  w.script->Press({1, 1}).Cancel().Wait(1).Press({2, 2});
  EXPECT_EQ(w.Frame()[0].phase, TouchPhase::Began);
  EXPECT_EQ(w.Frame()[0].phase, TouchPhase::Canceled);
  EXPECT_TRUE(w.Frame().empty());
  auto again = w.Frame();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].phase, TouchPhase::Began);
  EXPECT_EQ(again[0].position, Vec2(2, 2));
}

TEST(ScriptedInput, RefusesScriptsThatCannotHappen) {
  // No world is needed, since a command is refused when it is written and not when it is played.
  ScriptedInput s;
  EXPECT_THROW(s.Drag({1, 0}), std::logic_error);  // no finger down
  EXPECT_THROW(s.Release(), std::logic_error);
  s.Press({0, 0});
  EXPECT_THROW(s.Press({5, 5}), std::logic_error);  // already down
  EXPECT_THROW(s.Drag({1, 0}, 0), std::invalid_argument);
  EXPECT_THROW(s.Wait(-1), std::invalid_argument);
  s.Release();
  EXPECT_THROW(s.Release(), std::logic_error);
  EXPECT_THROW(s.Hold(1), std::logic_error);
  // Back into a span that was already released: moving after its end is refused too.
  s.Back(1);
  EXPECT_THROW(s.Drag({1, 0}, 2), std::logic_error);
  EXPECT_NO_THROW(s.Wait(1).Press({3, 3}));
}

TEST(ScriptedInput, MouseFollowsTheScriptAndPersists) {
  ScriptedWorld w;
  // Mouse commands take no frame of their own: the move and the button press both land in frame 0,
  // Wait(2) covers frames 0 and 1, and the release and second move land in frame 2. Frame 1 has no
  // command, so it shows the earlier state persisting.
  w.script->MoveMouse({40, 50}).MouseDown(0).Wait(2).MouseUp(0).MoveMouse({60, 70}).Wait(1);
  w.Frame();
  EXPECT_EQ(w.In().MousePosition(), Vec2(40, 50));
  EXPECT_TRUE(w.In().MouseButton(0));
  EXPECT_FALSE(w.In().MouseButton(1));
  w.Frame();
  EXPECT_EQ(w.In().MousePosition(), Vec2(40, 50));
  EXPECT_TRUE(w.In().MouseButton(0));
  w.Frame();
  EXPECT_EQ(w.In().MousePosition(), Vec2(60, 70));
  EXPECT_FALSE(w.In().MouseButton(0));
  // A button number out of range reads as not pressed, unlike a touch index out of range, which
  // throws.
  EXPECT_FALSE(w.In().MouseButton(-1));
  EXPECT_FALSE(w.In().MouseButton(99));
}

TEST(ScriptedInput, CommandsWrittenWhilePlayingStartAtTheNextFrame) {
  ScriptedWorld w;
  w.script->Press({1, 1}).Release();
  // Five frames outrun the two-frame script, so the next commands must start at the coming frame
  // and not at frame 2, which has already gone by.
  for (int i = 0; i < 5; ++i) w.Frame();
  // Back cannot reach into played frames: the second finger joins the first one's frame.
  w.script->Press({8, 9}).Back(3).Press({50, 50}, 1).Release().Release(1);
  // Finger 0 presses in the first new frame and releases in the second. Back(3) stops at the
  // first, so finger 1 presses there too, and its release, written last, falls in the third.
  auto began = w.Frame();
  ASSERT_EQ(began.size(), 2u);
  EXPECT_EQ(began[0].phase, TouchPhase::Began);
  EXPECT_EQ(began[0].position, Vec2(8, 9));
  EXPECT_EQ(began[1].phase, TouchPhase::Began);
  auto next = w.Frame();
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0].phase, TouchPhase::Ended);
  EXPECT_EQ(next[1].phase, TouchPhase::Stationary);
  EXPECT_EQ(w.Frame()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(w.script->Finished());
}

TEST(Input, WithoutSourceNoTouchAndBadIndexIsAClearError) {
  World world;
  Input& in = world.GetSystem<Input>();
  world.Step(0.02f);
  EXPECT_EQ(in.TouchCount(), 0);
  EXPECT_THROW(in.GetTouch(0), std::out_of_range);
  EXPECT_THROW(in.GetTouch(-1), std::out_of_range);
}

TEST(Input, ScreenSizeDefaultsToPortraitPhoneAndRefusesEmptySizes) {
  World world;
  Input& in = world.GetSystem<Input>();
  EXPECT_EQ(in.ScreenSize(), Vec2(1080, 1920));
  in.SetScreenSize({720, 1280});
  EXPECT_EQ(in.ScreenSize(), Vec2(720, 1280));
  EXPECT_THROW(in.SetScreenSize({0, 100}), std::invalid_argument);
  EXPECT_THROW(in.SetScreenSize({100, -5}), std::invalid_argument);
  // A refused size leaves the last accepted one in place.
  EXPECT_EQ(in.ScreenSize(), Vec2(720, 1280));
}

// Touches are read in the input step, before any OnFrame, so every component sees the same
// touches in a frame.
class TouchReader : public Component {
 public:
  std::vector<TouchPhase> seen;
  void OnFrame() override {
    Input& in = GetWorld().GetSystem<Input>();
    if (in.TouchCount() > 0) seen.push_back(in.GetTouch(0).phase);
  }
};

TEST(Input, ComponentsReadThisFramesTouchesInOnFrame) {
  ScriptedWorld w;
  auto& reader = w.world.CreateObject("reader").AddComponent<TouchReader>();
  w.script->Press({5, 5}).Hold(1).Release();
  // The script fills three frames. The fourth has no touch, so the reader adds nothing for it.
  for (int i = 0; i < 4; ++i) w.Frame();
  EXPECT_EQ(reader.seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary,
                                                  TouchPhase::Ended}));
}

}  // namespace
}  // namespace seam
