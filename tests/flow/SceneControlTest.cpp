/*
 * Checks how two numbers in the world's store drive what a scene shows and which scene loads next.
 * FakeLevelId is the number on the scene labels and rises through NextLevel; ActiveLevelDataxaa is
 * a zero-based index that the progress caption shows plus one and that the end of a coin count
 * raises. Scenes are built in code by lambdas that also point the tests' raw pointers at the
 * newest objects, because a load replaces the objects while the store carries on. A load requested
 * during a test takes effect in the next World::Step, so the new scene is read only after a step.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "flow/CodeScenes.h"
#include "flow/DiamonSaveAnim.h"
#include "flow/LevelProgress.h"
#include "flow/SceneControl.h"
#include "flow/UIManager.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/TextLabel.h"

namespace seam {
namespace {

constexpr float kFrame = 1.0f / 60;

// Three scenes in the build list, each with a scene control showing the level number on two
// labels; `firstLevel` is 1.
class SceneControlTest : public ::testing::Test {
 protected:
  SceneControlTest() {
    // The same builder serves all three indices and runs again on every load. Clearing labels
    // first matters: otherwise labels[0] would still point at a label of the scene that was
    // replaced.
    CodeScenes::Install(world, std::vector<CodeScenes::Builder>(3, [this](World& w) {
                          control = &w.CreateObject("control").AddComponent<SceneControl>();
                          control->firstLevel = 1;
                          labels.clear();
                          for (const char* name : {"a", "b"}) {
                            TextLabel& l = w.CreateObject(name).AddComponent<TextLabel>();
                            labels.push_back(&l);
                            control->levelText.push_back(Ref<TextLabel>(l));
                          }
                        }));
  }
  // LoadScene only requests the load; the step carries it out and lets the new control store and
  // show its number before the caller looks.
  void Open(int index) {
    world.LoadScene(index);
    world.Step(kFrame);
  }

  World world;
  SceneControl* control = nullptr;
  std::vector<TextLabel*> labels;
};

TEST_F(SceneControlTest, FreshInstallStoresOneAndLabelsShowIt) {
  Open(0);
  EXPECT_EQ(StoreOf(world).GetInt("FakeLevelId"), 1);
  EXPECT_EQ(labels[0]->Text(), "Level 1");
  EXPECT_EQ(labels[1]->Text(), "Level 1");

  StoreOf(world).SetInt("FakeLevelId", 17);
  Open(0);
  EXPECT_EQ(StoreOf(world).GetInt("FakeLevelId"), 17);  // a present key is left alone
  EXPECT_EQ(labels[0]->Text(), "Level 17");
}

TEST_F(SceneControlTest, NextLevelRaisesTheNumberAndStepsThroughTheBuildList) {
  struct Case {
    int from, expectedScene;
  };
  // The last scene is followed by firstLevel, every other one by the next index.
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 1}}) {
    // The store is shared by the three cases, so the number keeps climbing while the scene index
    // wraps: from scene 0 it goes 1 to 2, from scene 1 it goes 2 to 3, and from scene 2 it goes 3
    // to 4 although scene 1 is loaded again.
    Open(c.from);
    const int before = StoreOf(world).GetInt("FakeLevelId");
    control->NextLevel();
    EXPECT_EQ(StoreOf(world).GetInt("FakeLevelId"), before + 1);
    world.Step(kFrame);
    EXPECT_EQ(world.ActiveSceneIndex(), c.expectedScene) << "from " << c.from;
    EXPECT_EQ(labels[0]->Text(), "Level " + std::to_string(before + 1));
  }
}

TEST_F(SceneControlTest, NextLevelCountsAnAbsentKeyAsZeroAndStopsAtTheIntLimit) {
  Open(0);
  // Opening the scene has already stored 1, so the key is deleted to reach the absent case: zero
  // plus one gives 1.
  StoreOf(world).DeleteKey("FakeLevelId");
  control->NextLevel();
  EXPECT_EQ(StoreOf(world).GetInt("FakeLevelId"), 1);
  // One more than INT_MAX would overflow a signed int, so the number has to stay where it is. No
  // step has run since Open, so control still belongs to the live scene.
  StoreOf(world).SetInt("FakeLevelId", INT_MAX);
  control->NextLevel();
  EXPECT_EQ(StoreOf(world).GetInt("FakeLevelId"), INT_MAX);
}

TEST_F(SceneControlTest, RestartReloadsTheActiveScene) {
  Open(2);
  SceneControl* old = control;
  control->RestartGame();
  // Read before the step, while the control that asked for the restart still exists. Afterwards
  // old is only compared, never dereferenced.
  EXPECT_EQ(control->currentLevel(), 2);
  world.Step(kFrame);
  EXPECT_EQ(world.ActiveSceneIndex(), 2);
  EXPECT_NE(control, old);  // a fresh scene was built
}

TEST_F(SceneControlTest, VisibleThisWhenLastSceneHidesOnlyOnTheLastScene) {
  for (int scene : {0, 1, 2}) {
    Open(scene);
    SceneObject& badge = world.CreateObject("badge");
    badge.SetActive(scene == 2);  // the opposite of what the call must leave
    control->VisibleThisWhenLastScene(badge);
    EXPECT_EQ(badge.ActiveSelf(), scene != 2) << "scene " << scene;
  }
}

// Four dots with marks, a dots group and a hidden caption.
class LevelProgressTest : public ::testing::Test {
 protected:
  LevelProgress& Make() {
    SceneObject& display = world.CreateObject("display");
    // The display stays inactive until its dots, caption and references are in place, so
    // activating it later finds them all set.
    display.SetActive(false);
    LevelProgress& progress = display.AddComponent<LevelProgress>();
    SceneObject& dots = world.CreateObject("dots", &display.GetTransform());
    for (int i = 0; i < 4; ++i) {
      SceneObject& dot = world.CreateObject("dot", &dots.GetTransform());
      SceneObject& mark = world.CreateObject("mark", &dot.GetTransform());
      ProgressDot& d = dot.AddComponent<ProgressDot>();
      d.passIcon = Ref<SceneObject>(mark);
      progress.passIcons.push_back(Ref<ProgressDot>(d));
    }
    SceneObject& caption = world.CreateObject("caption", &display.GetTransform());
    caption.SetActive(false);
    progress.levelText = Ref<TextLabel>(caption.AddComponent<TextLabel>());
    progress.dotsParent = Ref<SceneObject>(dots);
    return progress;
  }
  static std::vector<bool> Marks(const LevelProgress& p) {
    std::vector<bool> out;
    // ActiveSelf reads the mark's own flag. The display above may be inactive, which would make an
    // in-tree check false for every mark.
    for (const Ref<ProgressDot>& d : p.passIcons) out.push_back(d->passIcon->ActiveSelf());
    return out;
  }
  World world;
};

TEST_F(LevelProgressTest, SetShowsTheMarksOfTheDotsBelowTheCount) {
  LevelProgress& p = Make();
  p.Set(2);
  EXPECT_EQ(Marks(p), (std::vector<bool>{true, true, false, false}));
  p.Set(0);
  EXPECT_EQ(Marks(p), (std::vector<bool>{false, false, false, false}));
  // A count beyond the four dots simply marks them all.
  p.Set(9);
  EXPECT_EQ(Marks(p), (std::vector<bool>{true, true, true, true}));
  p.passIcons[1]->Open(false);
  EXPECT_EQ(Marks(p), (std::vector<bool>{true, false, true, true}));
}

TEST_F(LevelProgressTest, CaptionNamesTheStoredIndexPlusOneAndShowsAtTheStart) {
  struct Case {
    bool present;
    int stored;
    const char* caption;
  };
  // The absent-key case must come first, since the later cases write the key and the store keeps
  // it. With INT_MAX stored, adding one would overflow, so the caption stays at 2147483647.
  for (Case c : {Case{false, 0, "Level 1"}, Case{true, 2, "Level 3"},
                 Case{true, INT_MAX, "Level 2147483647"}}) {
    if (c.present) StoreOf(world).SetInt("ActiveLevelDataxaa", c.stored);
    LevelProgress& p = Make();
    p.Owner().SetActive(true);
    EXPECT_EQ(p.levelText->Text(), c.caption);
    p.OnStartGame();
    EXPECT_FALSE(p.dotsParent->ActiveSelf());
    EXPECT_TRUE(p.levelText->Owner().ActiveSelf());
  }
}

// A scene whose interface manager holds the scene control and a level-advancing total counter.
TEST(DiamonSaveAnimTest, EndOfCountRaisesTheIndexAfterOnDoneAndReloads) {
  World world;
  DiamonSaveAnim* counter = nullptr;
  int builds = 0;
  CodeScenes::Install(world, {[&](World& w) {
                        ++builds;
                        SceneObject& ui = w.CreateObject("ui");
                        UIManager& manager = ui.AddComponent<UIManager>();
                        manager.sceneControl = Ref<SceneControl>(ui.AddComponent<SceneControl>());
                        counter = &w.CreateObject("total").AddComponent<DiamonSaveAnim>();
                        manager.totalDiamond = Ref<CountingAnim>(*counter);
                      }});
  world.LoadSceneNow(0);
  world.Step(kFrame);
  // No stored index is expected to be -1, so a listener that never ran cannot be mistaken for one
  // that read 0.
  int indexSeenByListener = -1;
  Connection c = counter->onDone.AddListener(
      [&] { indexSeenByListener = StoreOf(world).GetInt("ActiveLevelDataxaa"); });

  UIManager::Instance(world)->AddCoin(3);
  UIManager::Instance(world)->SaveCoin();
  // The loop ends at the first rebuild; the cap of 200 frames, about 3.3 seconds, turns a reload
  // that never comes into a failed check instead of a hang.
  for (int i = 0; i < 200 && builds == 1; ++i) world.Step(kFrame);
  EXPECT_EQ(indexSeenByListener, 0);  // listeners run before the index is raised
  EXPECT_EQ(StoreOf(world).GetInt("ActiveLevelDataxaa"), 1);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(StoreOf(world).GetInt("Coin"), 3);
}

// Two counters of the level-advancing variant end in the same frame, and a second banking ends
// one of them again: the index rises once for the scene, and once more in the reloaded scene.
TEST(DiamonSaveAnimTest, IndexRisesAtMostOncePerScene) {
  World world;
  std::vector<DiamonSaveAnim*> counters;
  int builds = 0;
  CodeScenes::Install(world, {[&](World& w) {
                        ++builds;
                        counters.clear();
                        SceneObject& ui = w.CreateObject("ui");
                        UIManager& manager = ui.AddComponent<UIManager>();
                        manager.sceneControl = Ref<SceneControl>(ui.AddComponent<SceneControl>());
                        for (const char* name : {"total", "other"}) {
                          DiamonSaveAnim& c = w.CreateObject(name).AddComponent<DiamonSaveAnim>();
                          c.completedTime = 0.5f;
                          counters.push_back(&c);
                        }
                        manager.totalDiamond = Ref<CountingAnim>(*counters[0]);
                      }});
  world.LoadSceneNow(0);
  world.Step(kFrame);
  counters[0]->Set(0, 5).Run();
  counters[1]->Set(0, 5).Run();
  // The index is written at once, but the rebuild waits for a step, so builds is still 1 when the
  // loop below begins.
  counters[0]->InvokeOnDone();  // a count that ended early, as a second banking's would
  EXPECT_EQ(StoreOf(world).GetInt("ActiveLevelDataxaa"), 1);
  for (int i = 0; i < 120 && builds == 1; ++i) world.Step(kFrame);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(StoreOf(world).GetInt("ActiveLevelDataxaa"), 1);

  // The rebuild refilled counters, so these two belong to the second scene. Both end before any
  // step, yet the index goes from 1 to 2 and not to 3, and the single step that follows builds the
  // third scene.
  counters[0]->InvokeOnDone();
  counters[1]->InvokeOnDone();
  EXPECT_EQ(StoreOf(world).GetInt("ActiveLevelDataxaa"), 2);
  world.Step(kFrame);
  EXPECT_EQ(builds, 3);
}

}  // namespace
}  // namespace seam
