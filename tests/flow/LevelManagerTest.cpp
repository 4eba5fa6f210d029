/*
 * Checks which level and dress a level manager builds from templates, and how the built level then
 * reacts to game events and to the music choice. Build creates the templates and installs one
 * scene that refers to them; Load builds that scene and takes one step so that first runs happen.
 * A stored index picks the level, the level's category picks the dress, and the runner is given
 * that dress. The scene pointers are rewritten at each load, while the store keeps its values
 * between loads, so tests that loop reset what they depend on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dress/Dress.h"
#include "flow/CodeScenes.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "movement/Player.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/TextLabel.h"
#include "settings/AudioController.h"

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
  // Creates new templates at each call, which lets a test loop over cases with different settings.
  // Nothing of the scene exists until Load. The default dresses offer one of each category, so a
  // level of either kind finds a match.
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
      // An index past the end of levelMusic or an empty string leaves the level without music, so
      // most tests need not fill the list.
      if (i < static_cast<int>(levelMusic.size()) && !levelMusic[i].empty()) {
        level.music = std::make_shared<AudioClip>(AudioClip{levelMusic[i], "", 60});
      }
      SceneObject& display = world.CreateObject("progress", &root.GetTransform());
      LevelProgress& progress = display.AddComponent<LevelProgress>();
      SceneObject& dots = world.CreateObject("dots", &display.GetTransform());
      for (int d = 0; d < 2; ++d) {
        SceneObject& dot = world.CreateObject("dot", &dots.GetTransform());
        SceneObject& mark = world.CreateObject("mark", &dot.GetTransform());
        // The marks and the caption start hidden, so any that a test finds shown must have been
        // switched on by the level.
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
      // The dress carries a height of 2 while its parent stands at x 5. A built dress that keeps
      // its local placement ends up with local y 2 and world x 5, and the test checks both.
      root.GetTransform().SetLocalPosition({0, 2, 0});
      root.AddComponent<Dress>().dressCategory = entry.category;
      dresses.push_back(TemplateRef{Ref<SceneObject>(root)});
    }
    // The builder copies the template lists because it runs after Build has returned and again at
    // each further load.
    CodeScenes::Install(world, {[this, levels, dresses, runnerShown](World& w) {
                          game = &w.CreateObject("game").AddComponent<GameManager>();
                          // Has to come before the level manager: its callback reads the music
                          // pointer that AddMusic sets, and would otherwise find null or a
                          // controller of an earlier scene.
                          if (withMusic) AddMusic(w);
                          SceneObject& holder = w.CreateObject("levels");
                          SceneObject& parent = w.CreateObject("dressParent");
                          parent.GetTransform().SetLocalPosition({5, 0, 0});
                          manager = &holder.AddComponent<LevelManager>([&](LevelManager& m) {
                            m.levels = levels;
                            m.dresses = dresses;
                            m.dressParent = Ref<SceneObject>(parent);
                            if (music) m.music = Ref<AudioController>(*music);
                          });
                          SceneObject& runner = w.CreateObject("runner");
                          // Switched off before the Player is added, so a hidden runner does not
                          // register as the instance. The player pointer is still set, which lets
                          // a test show the runner later.
                          runner.SetActive(runnerShown);
                          player = &runner.AddComponent<Player>();
                          player->isStop = true;  // held still: these tests do not run
                        }});
  }
  // The scene's music, as the level scene has it: created before the level manager.
  void AddMusic(World& w) {
    SceneObject& holder = w.CreateObject("music");
    musicSource = &holder.AddComponent<AudioSource>();
    music = &holder.AddComponent<AudioController>([&](AudioController& c) {
      c.musicSource = Ref<AudioSource>(*musicSource);
      c.parkourMusic = std::make_shared<AudioClip>(AudioClip{"scene-parkour", "", 60});
      c.relaxMusic = std::make_shared<AudioClip>(AudioClip{"scene-relax", "", 60});
    });
  }
  void Load() {
    world.LoadSceneNow(0);
    world.Step(kFrame);
  }
  // Reads 0 both when the key is missing and when 0 is stored.
  int Stored() { return StoreOf(world).GetInt("ActiveLevelDataxaa"); }
  std::string BuiltLevel() const { return manager->CurrentLevel()->Owner().Name(); }
  std::string Caption() const { return manager->CurrentLevel()->levelProgress->levelText->Text(); }

  World world;
  GameManager* game = nullptr;
  LevelManager* manager = nullptr;
  Player* player = nullptr;
  std::vector<std::string> levelMusic;  // by level index; empty: the level has none
  // Read while the scene is being built, whereas levelMusic is read when Build makes the
  // templates. Setting both before Build satisfies either.
  bool withMusic = false;
  AudioController* music = nullptr;
  AudioSource* musicSource = nullptr;
};

TEST_F(LevelManagerTest, StoredIndexChoosesTheLevelAndOutOfRangeIndicesStartAgainAtZero) {
  struct Case {
    bool present;
    int stored;
    int expectedIndex;
  };
  // With five levels the valid indices are 0 to 4. Index 5 goes back to 0, and so does -3, where a
  // plain remainder would not give 0. The index actually used is also written back to the store,
  // and the caption counts from one, so index 4 reads "Level 5".
  for (Case c : {Case{false, 0, 0}, Case{true, 1, 1}, Case{true, 4, 4}, Case{true, 5, 0},
                 Case{true, 1000, 0}, Case{true, -3, 0}}) {
    // The store outlasts each load, so without this the case with no stored value would depend on
    // what earlier runs left there.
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
  // Two templates match the category; the first in the list wins. The others must not be built at
  // all, which the two name lookups at the end of the test confirm.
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
  // Lets the load pass well into the past before the runner appears. The dress therefore cannot be
  // handed out only once at load time; a runner that shows up later has to receive it too.
  for (int i = 0; i < 10; ++i) world.Step(kFrame);
  player->Owner().SetActive(true);
  world.Step(kFrame);
  EXPECT_EQ(Player::Instance(world), player);
  EXPECT_EQ(player->dress.Get(), manager->dress.Get());
}

TEST_F(LevelManagerTest, WithoutAMatchingDressNoneIsBuiltAndTheRunnerHasNone) {
  // Level 0 is of the category prencess and the only dress is streeth. Both references have to
  // stay empty instead of falling back to a dress of the wrong category.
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
  // openProgressDot is 1, so only the first of the two dots shows its mark.
  EXPECT_TRUE(progress.passIcons[0]->passIcon->ActiveSelf());
  EXPECT_FALSE(progress.passIcons[1]->passIcon->ActiveSelf());
  int wins = 0;
  Connection c = level.onWin.AddListener([&] { ++wins; });

  // Starting play swaps the display: the dots go away and the caption appears.
  game->InvokeStartGame();
  EXPECT_FALSE(progress.dotsParent->ActiveSelf());
  EXPECT_TRUE(progress.levelText->Owner().ActiveSelf());
  game->InvokeWin();
  EXPECT_EQ(wins, 1);

  level.Owner().SetActive(false);  // a disabled level stops listening
  game->InvokeWin();
  EXPECT_EQ(wins, 1);
  level.Owner().SetActive(true);
  // Exactly one more win is expected. Showing the level subscribes it again, and a subscription
  // left over from before it was hidden would raise the count by two.
  game->InvokeWin();
  EXPECT_EQ(wins, 2);
}

// A level's own music is the track of the choice "parkour" while it is built, from the music's
// first run on; a level without it, or the choice "relax", plays the scene's tracks.
TEST_F(LevelManagerTest, ALevelsMusicIsPlayedForTheChoiceParkour) {
  struct Case {
    int level;
    const char* choice;
    const char* playing;
  };
  for (Case c : {Case{0, "parkour", "beach"}, Case{1, "parkour", "scene-parkour"},
                 Case{0, "relax", "scene-relax"}, Case{1, "relax", "scene-relax"}}) {
    StoreOf(world).SetInt("ActiveLevelDataxaa", c.level);
    StoreOf(world).SetString("AudioMusicData", c.choice);
    // Filled before Build, which turns the names into clips: level 0 gets its own track and level
    // 1 has none.
    levelMusic = {"beach", ""};
    withMusic = true;
    Build(2);
    Load();
    // Stops the test here if no clip is set, since the next line reads its name.
    ASSERT_TRUE(musicSource->clip) << c.level << " " << c.choice;
    EXPECT_EQ(musicSource->clip->name, c.playing) << c.level << " " << c.choice;
    EXPECT_TRUE(musicSource->IsPlaying());
    // The choice made later on the settings screen plays this level's track too.
    music->StartRelaxMusic();
    // The relax track was put on just before, so this call has to choose the parkour clip afresh
    // and cannot pass by leaving the old one in place.
    music->StartParkourMusic();
    EXPECT_EQ(musicSource->clip->name, c.level == 0 ? "beach" : "scene-parkour");
  }
}

TEST_F(LevelManagerTest, ALaterLevelManagerRemovesItselfAndBuildsNothing) {
  Build(2);
  Load();
  const size_t objects = world.ObjectCount();
  SceneObject& extra = world.CreateObject("extra");
  // Given the same levels as the first manager, so it would have something to build if it did not
  // step aside. The object count is compared straight after the add, without a step.
  extra.AddComponent<LevelManager>([&](LevelManager& m) { m.levels = manager->levels; });
  EXPECT_EQ(LevelManager::Instance(world), manager);
  EXPECT_TRUE(extra.Components().empty());
  EXPECT_EQ(world.ObjectCount(), objects + 1);  // only the extra object itself
}

TEST_F(LevelManagerTest, AnEmptyLevelListIsAClearError) {
  Build(0);
  // The error has to travel out through Load to the caller, not be caught and logged along the
  // way.
  EXPECT_THROW(Load(), std::logic_error);
}

}  // namespace
}  // namespace seam
