#include <gtest/gtest.h>

#include <string>

#include "FixtureProjectTest.h"
#include "ads/AdsController.h"
#include "dress/DressPieceBehaviour.h"
#include "flow/UIManager.h"
#include "leaderboard/LeaderScore.h"
#include "leaderboard/StarCounter.h"
#include "movement/Player.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/render/Renderer.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "rewardscreen/BarScaleAds.h"

namespace seam {
namespace {

// rewards/scenes/level.json: the runner passes the level's last gate (red) and the finish line,
// the street model walks in its dress, the bar stops and wins; the reward panel counts up, the
// claim is watched on the simulated network (rewards/ads.json: every ad fills and is watched to
// its end), the leaderboard shows the new board, and the level advance loads the next level.
class LevelEndSceneTest : public FixtureProjectTest {
 protected:
  void SetUp() override { Open("rewards"); }
  void BeforeProject(const std::string& root) override { network = &InstallAdNetwork(world, root); }
  std::string Text(const std::string& path) { return Find(path).GetComponent<TextLabel>()->Text(); }
  SimulatedAdNetwork* network = nullptr;
};

TEST_F(LevelEndSceneTest, FromTheLastGateToTheNextLevel) {
  KeyValueStore& store = StoreOf(world);
  EXPECT_TRUE(Find("Level1").ActiveSelf());
  AdsController* facade = AdsController::Instance(world);
  ASSERT_NE(facade, nullptr);
  // A jacket collected earlier on the track, in blue.
  SceneObject& jacket = Player::Instance(world)->dress->GetTransform().Find("Jacket")->Owner();
  jacket.GetComponent<DressPieceBehaviour>()->SetMyColor(Rgba::Blue(), 0);

  // The last gate colours the dress, the finish hands the run to the model in that dress, and
  // two seconds after the bar stops the level is won and the reward panel shows.
  SceneObject& panel = Find("Interface/RewardPanel");
  StepUntil([&] { return panel.ActiveSelf(); }, 20);
  SceneObject& modelJacket = Find("FinishArea/StreetModel/Jacket");
  EXPECT_TRUE(Find("FinishArea/StreetModel").ActiveSelf());
  EXPECT_TRUE(modelJacket.ActiveSelf());
  EXPECT_EQ(modelJacket.GetComponent<Renderer>()->GetMaterial().color, Rgba::Red());
  EXPECT_FALSE(Find("Runner").ActiveSelf());
  UIManager& ui = *UIManager::Instance(world);
  const int diamonds = ui.rewardDiamond;
  const int stars = ui.rewardStar;
  ASSERT_GT(diamonds, 0);
  ASSERT_GT(stars, 0);

  // The panel counts the diamonds, then the stars, then opens the bar.
  SceneObject& bar = Find("Interface/RewardPanel/Bar");
  StepUntil([&] { return bar.ActiveSelf(); }, 5);
  EXPECT_EQ(Text("Interface/RewardPanel/Diamonds"), std::to_string(diamonds));
  EXPECT_EQ(Text("Interface/RewardPanel/Stars"), std::to_string(stars));
  EXPECT_EQ(Text("Interface/Leaderboard/Row2/Score"), "0");

  // The claim freezes the pointer on its multiplier and is watched to its end.
  world.Step(0.7f);  // the pointer swings on
  Pointer& pointer = *Find("Interface/RewardPanel/Bar/Pointer").GetComponent<Pointer>();
  Find("Interface/RewardPanel/Bar/ClaimButton").GetComponent<Button>()->Click();
  const int m = pointer.multiple;
  ASSERT_TRUE(network->Screen().fullScreen);
  EXPECT_EQ(network->Screen().fullScreenKind, AdKind::Rewarded);
  const double paused = world.GameTime();
  StepUntil([&] { return !network->Screen().fullScreen; }, 10);
  EXPECT_NEAR(world.GameTime(), paused, 1e-9) << "game time stood still while the ad showed";
  world.Step(kFrame);
  EXPECT_EQ(pointer.multiple, m);
  EXPECT_EQ(store.GetInt("Coin"), diamonds * m);
  EXPECT_EQ(store.GetInt("startCounter"), stars * m);
  EXPECT_EQ(store.GetInt(""), 1);
  EXPECT_FALSE(bar.ActiveSelf());

  // The new board puts the player, labelled "You", at the stored total and rank number.
  EXPECT_EQ(Text("Interface/Leaderboard/Row2/Name"), "You");
  EXPECT_EQ(Text("Interface/Leaderboard/Row2/Score"), std::to_string(stars * m));
  EXPECT_EQ(Text("Interface/Leaderboard/Row2/Rank"),
            std::to_string(StarCounter(world).arrangement()));
  EXPECT_GT(std::stoi(Text("Interface/Leaderboard/Row1/Score")), stars * m);

  // The total counts up, the level index rises once, and the next level loads; the ads facade
  // carries over and the scene's own copy removes itself.
  StepUntil([&] { return world.FindObject("Level2") != nullptr; }, 5);
  EXPECT_EQ(store.GetInt("ActiveLevelDataxaa"), 1);
  EXPECT_EQ(AdsController::Instance(world), facade);
  int facades = 0;
  for (SceneObject* r : world.Roots()) facades += r->Name() == "Ads";
  EXPECT_EQ(facades, 1);
  EXPECT_EQ(store.GetInt("Coin"), diamonds * m);
  for (int i = 0; i < 120; ++i) world.Step(kFrame);
  EXPECT_EQ(store.GetInt("ActiveLevelDataxaa"), 1);
}

}  // namespace
}  // namespace seam
