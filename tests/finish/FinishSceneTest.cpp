#include <gtest/gtest.h>

#include "FixtureProjectTest.h"
#include "finish/Finish.h"
#include "finish/FinishModelController.h"
#include "finish/FinishScore.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "movement/Player.h"
#include "platform/render/CameraRig.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextLabel.h"

namespace seam {
namespace {

// finish.json: a runner in a street dress runs into the finish line, is pulled to the gate, and
// the street model walks, which builds the score ladder and starts the bar.
class FinishSceneTest : public FixtureProjectTest {
 protected:
  void SetUp() override { Open("finish"); }
  static Rgba ColorOf(SceneObject& o) { return o.GetComponent<Renderer>()->GetMaterial().color; }
};

TEST_F(FinishSceneTest, TheRunIsHandedToTheModelInTheRunnersDressAndTheBarsRestWinsOnce) {
  Player& runner = *Player::Instance(world);
  ASSERT_TRUE(runner.dress);
  SceneObject& jacket = runner.dress->GetTransform().Find("Jacket")->Owner();
  jacket.GetComponent<DressPiece>()->SetMyColor(Rgba::Red(), 0);  // as if collected
  int gatePassages = 0;
  Connection gateCount = Finish::Instance(world)->enterGate.AddListener([&] { ++gatePassages; });
  int wins = 0;
  Connection winCount =
      GameManager::Instance(world)->gameEvents.endEvents.win.AddListener([&] { ++wins; });

  // The line stops the runner's own run and pulls it at 2 units per second towards the gate,
  // at the runner's own height.
  StepUntil([&] { return runner.isStop; }, 2);
  const Vec3 atLine = runner.GetTransform().Position();
  const Vec3 destination(1, atLine.y, 6);
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  EXPECT_NEAR(Vec3::Distance(atLine, destination) -
                  Vec3::Distance(runner.GetTransform().Position(), destination),
              1.0f, 2 * 2 * kFrame);
  EXPECT_FLOAT_EQ(runner.GetTransform().Position().y, atLine.y);

  // The gate: the street model is shown in the runner's dress while the runner still wears it,
  // the cameras turn to it, then the runner is hidden.
  Ref<Player> runnerRef(&runner);
  StepUntil([&] { return !runnerRef->Owner().ActiveSelf(); }, 5);
  EXPECT_EQ(gatePassages, 2) << "a gate runs its action twice per contact";
  SceneObject& street = Find("FinishArea/StreetModel");
  EXPECT_TRUE(street.ActiveSelf());
  EXPECT_FALSE(Find("FinishArea/PrincessModel").ActiveSelf());
  EXPECT_TRUE(Find("FinishArea/StreetModel/Jacket").ActiveSelf());
  EXPECT_EQ(ColorOf(Find("FinishArea/StreetModel/Jacket")), Rgba::Red());
  EXPECT_TRUE(Find("FinishArea/StreetModel/Sneakers").ActiveSelf()) << "the empty slot's default";
  EXPECT_FALSE(Find("FinishArea/StreetModel/Boots").ActiveSelf());
  auto& area = *Find("FinishArea").GetComponent<FinishModelController>();
  EXPECT_EQ(area.model.Get(), &street);
  EXPECT_EQ(area.followCamera->follow.Get(), &street);
  EXPECT_EQ(area.lookCamera->lookAt.Get(), &street);
  EXPECT_TRUE(area.followCamera->Owner().ActiveSelf());

  // The walk's end (an animation event) shows the ladder and starts the bar.
  SceneObject& score = Find("FinishArea/Score");
  StepUntil([&] { return score.ActiveSelf(); }, 3);
  EXPECT_FALSE(Find("FinishArea/Score/Panel").ActiveSelf()) << "the template is hidden";
  ASSERT_EQ(score.GetTransform().ChildCount(), 5u);
  const Rgba colours[] = {Rgba::Red(), Rgba::Green(), Rgba::Blue(), Rgba::Red()};
  int previous = 0;
  for (size_t k = 1; k < 5; ++k) {
    SceneObject& panel = score.GetTransform().Child(k).Owner();
    const int number =
        std::stoi(panel.GetTransform().Find("Number")->Owner().GetComponent<TextLabel>()->Text());
    EXPECT_GE(number - previous, 1);
    EXPECT_LE(number - previous, 2);
    previous = number;
    EXPECT_EQ(ColorOf(panel), colours[k - 1]);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalPosition().y, 1 + 0.5f * static_cast<float>(k - 1));
  }
  UIManager& ui = *UIManager::Instance(world);
  const int n = ui.rewardDiamond / 2;
  EXPECT_EQ(ui.rewardDiamond, 2 * n);
  EXPECT_GE(n, 7);
  EXPECT_LE(n, 10);
  EXPECT_EQ(ui.rewardStar, n / 4 + 1);

  // The bar ends exactly at its target, and two seconds later the level is won.
  Transform& bar = Find("FinishArea/Bar/BarBody").GetTransform();
  const float target = 0.5f * static_cast<float>(n) * 0.5f;
  StepUntil([&] { return bar.LocalScale().y == target; }, 2);
  const double stopped = world.GameTime();
  SceneObject& won = Find("FinishLevel/Won");
  StepUntil([&] { return won.ActiveSelf(); }, 3);
  EXPECT_NEAR(world.GameTime() - stopped, 2.0, 2 * kFrame);
  EXPECT_EQ(wins, 1);

  // Running the bar again raises the stop event again, but never a second win.
  int stops = 0;
  Connection stopCount = Finish::Instance(world)->onBarStop.AddListener([&] { ++stops; });
  score.GetComponent<FinishScore>()->RunFinishBar();
  for (int i = 0; i < 4 / kFrame; ++i) world.Step(kFrame);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(wins, 1);
}

}  // namespace
}  // namespace seam
