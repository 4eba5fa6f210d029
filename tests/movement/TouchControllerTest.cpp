#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "movement/DeltaPosition.h"
#include "movement/TouchController.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/World.h"

namespace seam::test {
namespace {

constexpr float kFrame = 0.02f;

// A world whose input plays a script, with a controller whose events are journalled together
// with the hold time and canMove as the listeners saw them.
class TouchControllerTest : public ::testing::Test {
 protected:
  TouchControllerTest() {
    world.GetSystem<Input>().SetSource(script);
    controller = &world.CreateObject("touch").AddComponent<TouchController>();
    began = controller->touchEvents.onBeganTouchEvent.AddListener(
        [this] { journal.push_back("began@" + std::to_string(controller->pressTime())); });
    held = controller->touchEvents.onHoldEvent.AddListener([this](float t) { holds.push_back(t); });
    ended =
        controller->touchEvents.onEndTouchEvent.AddListener([this] { journal.push_back("end"); });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(kFrame);
      canMove.push_back(controller->canMove());
    }
  }

  World world;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  TouchController* controller = nullptr;
  std::vector<std::string> journal;
  std::vector<float> holds;
  std::vector<bool> canMove;
  Connection began, held, ended;
};

TEST_F(TouchControllerTest, OneTouchBeginsHoldsWithGrowingTimeAndEnds) {
  script->Press({100, 200}).Drag({30, 0}, 2).Hold(1).Release();
  Frames(5);
  EXPECT_EQ(journal, (std::vector<std::string>{"began@0.000000", "end"}));
  ASSERT_EQ(holds.size(), 3u);
  EXPECT_FLOAT_EQ(holds[0], kFrame);
  EXPECT_FLOAT_EQ(holds[1], 2 * kFrame);
  EXPECT_NEAR(holds[2], 0.06f, 1e-6f);
  // false in the began frame and the first hold frame, then true while the finger is on the
  // screen, which includes its ended frame; false once no finger is left
  EXPECT_EQ(canMove, (std::vector<bool>{false, false, true, true, true}));
  EXPECT_TRUE(controller->isTouch());
  Frames(1);
  EXPECT_FALSE(controller->isTouch());
  EXPECT_FALSE(canMove.back());
  // the last touch and its hold time are kept between touches
  EXPECT_EQ(controller->touch().phase, TouchPhase::Ended);
  EXPECT_NEAR(controller->pressTime(), 0.06f, 1e-6f);
}

TEST_F(TouchControllerTest, BeganListenersSeeThePreviousHoldTimeWhichIsThenReset) {
  script->Press({0, 0}).Hold(2).Release().Press({5, 5});
  Frames(5);
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2].substr(0, 11), "began@0.040");
  EXPECT_FLOAT_EQ(controller->pressTime(), 0);
}

TEST_F(TouchControllerTest, OnlyTheFirstFingerDrivesTheEvents) {
  script->Press({10, 10}, 0).Back(1).Press({500, 500}, 1).Hold(1, 0).Back(1).Release(1);
  script->Release(0);
  Frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"began@0.000000", "end"}));
  EXPECT_EQ(holds.size(), 1u);
  EXPECT_EQ(controller->activePosition(), Vec3(10, 10, 0));
}

TEST_F(TouchControllerTest, CancelledTouchRaisesNeitherHoldNorEndAndTheNextStillBegins) {
  script->Press({0, 0}).Cancel().Press({1, 1}).Release();
  Frames(4);
  EXPECT_EQ(journal, (std::vector<std::string>{"began@0.000000", "began@0.000000", "end"}));
  EXPECT_TRUE(holds.empty());
}

TEST_F(TouchControllerTest, PcModeRaisesNothingAndReadsTheMouse) {
  script->Press({0, 0});
  Frames(1);
  EXPECT_TRUE(controller->isTouch());
  controller->inputType = InputType::pc;
  script->Release().MoveMouse({300, 400});
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"began@0.000000"}));
  EXPECT_TRUE(controller->isTouch());  // not rewritten in pc mode
  EXPECT_EQ(controller->activePosition(), Vec3(300, 400, 0));
  controller->inputType = static_cast<InputType>(7);
  EXPECT_EQ(controller->activePosition(), Vec3::Zero());
}

TEST_F(TouchControllerTest, TouchMovementIsTheTouchDeltaInMobileMode) {
  script->Press({0, 0}).Drag({12, -4});
  Frames(2);
  EXPECT_EQ(controller->getTouchPosition(), Vec3(12, -4, 0));
  EXPECT_EQ(controller->getTouchPosition(), Vec3(12, -4, 0));  // reading changes nothing
}

TEST_F(TouchControllerTest, EndTouchCanBeRaisedDirectly) {
  controller->InvokeEndTouch();
  EXPECT_EQ(journal, std::vector<std::string>{"end"});
}

TEST_F(TouchControllerTest, ASecondControllerRemovesOnlyItselfAndTheSlotDiesWithTheFirst) {
  EXPECT_EQ(TouchController::Instance(world), controller);
  SceneObject& other = world.CreateObject("other");
  other.AddComponent<TouchController>();
  EXPECT_EQ(other.GetComponent<TouchController>(), nullptr);
  EXPECT_TRUE(other.IsAlive());
  EXPECT_EQ(TouchController::Instance(world), controller);
  world.Destroy(controller->Owner());
  EXPECT_EQ(TouchController::Instance(world), nullptr);
}

TEST(DeltaPositionTest, StepIsFromThePreviousPointAndReadsTurnAQuarterEachTime) {
  DeltaPosition d;
  d.CalculateTouch({3, 4, 0});  // the first point steps from the origin
  EXPECT_EQ(d.getTouchPosition(), Vec3(4, -3, 0));
  EXPECT_EQ(d.getTouchPosition(), Vec3(3, 4, 0));  // a second read gives the plain step
  d.CalculateTouch({5, 5, 0});
  EXPECT_EQ(d.getTouchPosition(), Vec3(1, -2, 0));
}

}  // namespace
}  // namespace seam::test
