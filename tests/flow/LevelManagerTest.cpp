#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dress/Dress.h"
#include "flow/CodeScenes.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "movement/Player.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/TextLabel.h"

namespace seam {
namespace {

constexpr float kFrame = 1.0f / 60;

struct DressTemplate {
  const char* name;
  DressCategory category;
};

// Level templates "level0".."levelN-1" (each with a progress display of two dots and a caption,
// one passed dot, category prencess for even and streeth for odd indices) and dress templates,
// then a scene of game manager, level manager, dress parent and runner, in that order.
class LevelManagerTest : public ::testing::Test {
 protected:
  void Build(int levelCount,
             std::vector<DressTemplate> dressTemplates = {{"gown", DressCategory::prencess},
                                                          {"jeans", DressCategory::streeth}},
             bool runnerShown = true) {
    std::vector<TemplateRef> levels;
    for (int i = 0; i < levelCount; ++i) {
      SceneObject& root = world.CreateTemplateRoot("level" + std::to_string(i));
      Level& level = root.AddComponent<Level>();
      level.dressCategory = i % 2 == 0 ? DressCategory::prencess : DressCategory::streeth;
      level.openProgressDot = 1;
      SceneObject& display = world.CreateObject("progress", &root.GetTransform());
      LevelProgress& progress = display.AddComponent<LevelProgress>();
      SceneObject& dots = world.CreateObject("dots", &display.GetTransform());
      for (int d = 0; d < 2; ++d) {
        SceneObject& dot = world.CreateObject("dot", &dots.GetTransform());
        SceneObject& mark = world.CreateObject("mark", &dot.GetTransform());
        mark.SetActive(false);
        ProgressDot& pd = dot.AddComponent<ProgressDot>();
        pd.passIcon = Ref<SceneObject>(mark);
        progress.passIcons.push_back(Ref<ProgressDot>(pd));
      }
      SceneObject& caption = world.CreateObject("caption", &display.GetTransform());
      caption.SetActive(false);
      progress.levelText = Ref<TextLabel>(caption.AddComponent<TextLabel>());
      progress.dotsParent = Ref<SceneObject>(dots);
      level.levelProgress = Ref<LevelProgress>(progress);
      levels.push_back(TemplateRef{Ref<SceneObject>(root)});
    }
    std::vector<TemplateRef> dresses;
    for (const DressTemplate& entry : dressTemplates) {
      SceneObject& root = world.CreateTemplateRoot(entry.name);
      root.GetTransform().SetLocalPosition({0, 2, 0});
      root.AddComponent<Dress>().dressCategory = entry.category;
      dresses.push_back(TemplateRef{Ref<SceneObject>(root)});
    }
    CodeScenes::Install(world, {[this, levels, dresses, runnerShown](World& w) {
                          game = &w.CreateObject("game").AddComponent<GameManager>();
                          SceneObject& holder = w.CreateObject("levels");
                          SceneObject& parent = w.CreateObject("dressParent");
                          parent.GetTransform().SetLocalPosition({5, 0, 0});
                          manager = &holder.AddComponent<LevelManager>([&](LevelManager& m) {
                            m.levels = levels;
                            m.dresses = dresses;
                            m.dressParent = Ref<SceneObject>(parent);
                          });
                          SceneObject& runner = w.CreateObject("runner");
                          runner.SetActive(runnerShown);
                          player = &runner.AddComponent<Player>();
                          player->isStop = true;  // held still: these tests do not run
                        }});
  }
  void Load() {
    world.LoadSceneNow(0);
    world.Step(kFrame);
  }
  int Stored() { return StoreOf(world).GetInt("ActiveLevelDataxaa"); }
  std::string BuiltLevel() const { return manager->CurrentLevel()->Owner().Name(); }
  std::string Caption() const { return manager->CurrentLevel()->levelProgress->levelText->Text(); }

  World world;
  GameManager* game = nullptr;
  LevelManager* manager = nullptr;
  Player* player = nullptr;
};

TEST_F(LevelManagerTest, StoredIndexChoosesTheLevelAndOutOfRangeIndicesStartAgainAtZero) {
  struct Case {
    bool present;
    int stored;
    int expectedIndex;
  };
  for (Case c : {Case{false, 0, 0}, Case{true, 1, 1}, Case{true, 4, 4}, Case{true, 5, 0},
                 Case{true, 1000, 0}, Case{true, -3, 0}}) {
    StoreOf(world).DeleteKey("ActiveLevelDataxaa");
    if (c.present) StoreOf(world).SetInt("ActiveLevelDataxaa", c.stored);
    Build(5);
    Load();
    EXPECT_EQ(BuiltLevel(), "level" + std::to_string(c.expectedIndex)) << c.stored;
    EXPECT_EQ(Stored(), c.expectedIndex) << c.stored;
    EXPECT_EQ(Caption(), "Level " + std::to_string(c.expectedIndex + 1)) << c.stored;
    EXPECT_EQ(manager->dressCategory, manager->CurrentLevel()->dressCategory);
  }
}

TEST_F(LevelManagerTest, TheFirstDressOfTheCategoryIsBuiltUnderTheParentAndWornByTheRunner) {
  StoreOf(world).SetInt("ActiveLevelDataxaa", 1);  // a streeth level
  Build(2, {{"gown", DressCategory::prencess},
            {"jeans", DressCategory::streeth},
            {"shorts", DressCategory::streeth}});
  Load();
  ASSERT_TRUE(manager->dress);
  EXPECT_EQ(manager->dress->Owner().Name(), "jeans");
  Transform& placed = manager->dress->GetTransform();
  EXPECT_EQ(&placed.Parent()->Owner(), world.FindObject("dressParent"));
  EXPECT_FLOAT_EQ(placed.LocalPosition().y, 2);  // the template's local placement
  EXPECT_FLOAT_EQ(placed.Position().x, 5);
  EXPECT_EQ(player->dress.Get(), manager->dress.Get());
  EXPECT_EQ(world.FindObject("shorts"), nullptr);
  EXPECT_EQ(world.FindObject("gown"), nullptr);
}

TEST_F(LevelManagerTest, ARunnerShownAfterTheLoadWearsTheLevelsDress) {
  Build(1, {{"gown", DressCategory::prencess}}, false);
  Load();
  ASSERT_TRUE(manager->dress);
  EXPECT_EQ(Player::Instance(world), nullptr);
  for (int i = 0; i < 10; ++i) world.Step(kFrame);
  player->Owner().SetActive(true);
  world.Step(kFrame);
  EXPECT_EQ(Player::Instance(world), player);
  EXPECT_EQ(player->dress.Get(), manager->dress.Get());
}

TEST_F(LevelManagerTest, WithoutAMatchingDressNoneIsBuiltAndTheRunnerHasNone) {
  Build(1, {{"jeans", DressCategory::streeth}});
  Load();
  EXPECT_FALSE(manager->dress);
  EXPECT_FALSE(player->dress);
}

TEST_F(LevelManagerTest, LevelRelaysTheWinAndShowsItsCaptionAtTheStart) {
  Build(2);
  Load();
  Level& level = *manager->CurrentLevel();
  LevelProgress& progress = *level.levelProgress;
  EXPECT_TRUE(progress.passIcons[0]->passIcon->ActiveSelf());
  EXPECT_FALSE(progress.passIcons[1]->passIcon->ActiveSelf());
  int wins = 0;
  Connection c = level.onWin.AddListener([&] { ++wins; });

  game->InvokeStartGame();
  EXPECT_FALSE(progress.dotsParent->ActiveSelf());
  EXPECT_TRUE(progress.levelText->Owner().ActiveSelf());
  game->InvokeWin();
  EXPECT_EQ(wins, 1);

  level.Owner().SetActive(false);  // a disabled level stops listening
  game->InvokeWin();
  EXPECT_EQ(wins, 1);
  level.Owner().SetActive(true);
  game->InvokeWin();
  EXPECT_EQ(wins, 2);
}

TEST_F(LevelManagerTest, ALaterLevelManagerRemovesItselfAndBuildsNothing) {
  Build(2);
  Load();
  const size_t objects = world.ObjectCount();
  SceneObject& extra = world.CreateObject("extra");
  extra.AddComponent<LevelManager>([&](LevelManager& m) { m.levels = manager->levels; });
  EXPECT_EQ(LevelManager::Instance(world), manager);
  EXPECT_TRUE(extra.Components().empty());
  EXPECT_EQ(world.ObjectCount(), objects + 1);  // only the extra object itself
}

TEST_F(LevelManagerTest, AnEmptyLevelListIsAClearError) {
  Build(0);
  EXPECT_THROW(Load(), std::logic_error);
}

}  // namespace
}  // namespace seam
