#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "docs/ReadmeExamples.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/UIManager.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/TextLabel.h"

namespace seam {
namespace {

namespace fs = std::filesystem;

// What the screen showed a level paid: the coin counter when the level was won (coins picked up
// on the track) and the same counter once the reward was paid (the reward, times the multiplier
// the autopilot claimed), with the reward the finish drew; and the rewarded ads the network had
// paid for when the level began and when it ended.
struct Shown {
  int picked = -1;
  int paid = 0;
  int rewardDiamond = 0;
  int rewardStar = 0;
  int adsPaidBefore = 0;
  int adsPaidAfter = 0;
  std::string caption;  // the level's "Level N" once its first frame has run
  bool AdPaid() const { return adsPaidAfter > adsPaidBefore; }
};

int AdRewardsPaid(World& world) {
  AdsController* ads = AdsController::Instance(world);
  return ads && ads->rewardedController ? ads->rewardedController->RewardsPaid() : 0;
}

// The reward `paid` for a level: the plain reward when no watched ad paid during it (the
// network's viewer closed the ad early, or none was loaded), else the reward times the
// multiplier claimed on the bar.
void ExpectRewardPaid(const LevelReport& level, const Shown& s, int paid) {
  ASSERT_GT(s.rewardDiamond, 0);
  if (!s.AdPaid()) {
    EXPECT_EQ(paid, s.rewardDiamond) << "the plain reward, once";
    EXPECT_EQ(level.stars, s.rewardStar);
    return;
  }
  const int multiplier = paid / s.rewardDiamond;
  EXPECT_EQ(paid % s.rewardDiamond, 0);
  EXPECT_TRUE(multiplier == 2 || multiplier == 3 || multiplier == 5) << multiplier;
  EXPECT_EQ(level.stars, s.rewardStar * multiplier);
}

int CoinCounter(World& world) {
  SceneObject* coins = world.FindObject("Coins");
  return coins ? std::stoi(coins->GetComponent<TextLabel>()->Text()) : -1;
}

std::string LevelCaption(World& world) {
  LevelManager* levels = LevelManager::Instance(world);
  Level* level = levels ? levels->CurrentLevel() : nullptr;
  return level && level->levelProgress && level->levelProgress->levelText
             ? level->levelProgress->levelText->Text()
             : "";
}

std::string BuiltLevel(World& world) {
  LevelManager* levels = LevelManager::Instance(world);
  return levels && levels->CurrentLevel() ? levels->CurrentLevel()->Owner().Name() : "";
}

class EndToEndTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(storeFile.string() + suffix);
  }

  // The autopilot plays until `levels` more levels have ended; what each level showed is kept.
  void Play(GameSession& session, Autopilot& pilot, size_t levels, std::vector<Shown>& shown) {
    Ref<Component> game;
    Connection onWin;
    const size_t until = session.Finished().size() + levels;
    World& world = session.GetWorld();
    while (session.Finished().size() < until) {
      if (GameManager::Instance(world) != game.Get()) {
        game = Ref<Component>(GameManager::Instance(world));
        shown.emplace_back();
        shown.back().adsPaidBefore = AdRewardsPaid(world);
        onWin =
            GameManager::Instance(world)->gameEvents.endEvents.win.AddListener([&shown, &world] {
              if (shown.back().picked < 0) shown.back().picked = CoinCounter(world);
            });
      }
      pilot.BeforeFrame();
      session.Step();
      UIManager* ui = UIManager::Instance(world);
      // Until the next level begins: a reward delivered in the frame of the reload is this level's.
      shown.back().adsPaidAfter = AdRewardsPaid(world);
      if (shown.back().caption.empty() && GameManager::Instance(world) == game.Get())
        shown.back().caption = LevelCaption(world);
      if (ui && GameManager::Instance(world) == game.Get() && shown.back().picked >= 0) {
        shown.back().paid = CoinCounter(session.GetWorld());
        shown.back().rewardDiamond = ui->rewardDiamond;
        shown.back().rewardStar = ui->rewardStar;
      }
      ASSERT_LT(session.Current().seconds, 300)
          << "level " << session.Current().number << " did not end";
    }
  }

  fs::path storeFile =
      fs::temp_directory_path() / ("seamline-e2e-" + std::to_string(::getpid()) + ".db");
};

// Every shipped level is won with what the autopilot collects and claims; what the screens showed
// is what the store banked; the advanced level index is kept, and reopening resumes there.
TEST_F(EndToEndTest, TheAutopilotWinsEveryShippedLevelAndProgressSurvivesAReopen) {
  const fs::path content = DiskContentFiles::DefaultRoot();
  std::vector<Shown> shown;
  std::vector<LevelReport> played;
  size_t shipped = 0;
  const size_t firstPart = 12;
  {
    auto script = std::make_shared<ScriptedInput>();
    GameSession session(content, std::make_shared<SqliteStore>(storeFile), 11, script);
    shipped = LevelManager::Instance(session.GetWorld())->levels.size();
    ASSERT_GE(shipped, 5u);
    EXPECT_EQ(BuiltLevel(session.GetWorld()), "Level1");
    Autopilot pilot(session.GetWorld(), script);
    Play(session, pilot, firstPart, shown);
    played = session.Finished();
    EXPECT_EQ(session.Store().GetInt("ActiveLevelDataxaa"), static_cast<int>(firstPart));
  }
  // Each new launch on the same store file builds the level that comes next and plays on;
  // the last one plays the last level.
  for (size_t done = firstPart; done < shipped; done += firstPart) {
    auto script = std::make_shared<ScriptedInput>();
    GameSession session(content, std::make_shared<SqliteStore>(storeFile), 12 + done, script);
    EXPECT_EQ(BuiltLevel(session.GetWorld()), "Level" + std::to_string(done + 1));
    Autopilot pilot(session.GetWorld(), script);
    Play(session, pilot, std::min(firstPart, shipped - done), shown);
    played.insert(played.end(), session.Finished().begin(), session.Finished().end());
    if (done + firstPart >= shipped) {
      // After the last level the index wraps and the first level is built again; the player's
      // level number goes on counting.
      EXPECT_EQ(session.Store().GetInt("ActiveLevelDataxaa"), 0);
      EXPECT_EQ(BuiltLevel(session.GetWorld()), "Level1");
      EXPECT_EQ(LevelCaption(session.GetWorld()), "Level " + std::to_string(shipped + 1));
      EXPECT_EQ(session.Store().GetInt("FakeLevelId"), static_cast<int>(shipped) + 1);
    }
  }

  ASSERT_EQ(played.size(), shipped);
  int banked = 0, stars = 0, adsWatched = 0;
  for (size_t i = 0; i < shipped; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const LevelReport& level = played[i];
    const Shown& s = shown[i];
    EXPECT_EQ(level.levelIndex, static_cast<int>(i));
    EXPECT_EQ(level.result, "won");
    EXPECT_EQ(s.caption, "Level " + std::to_string(i + 1)) << "also after the reopen";
    EXPECT_GT(level.pieces, 0) << "the autopilot collected garments";
    ASSERT_GE(s.picked, 0);
    EXPECT_EQ(level.coins, s.picked + s.paid) << "banked what the counter showed, no more, no less";
    ExpectRewardPaid(level, s, s.paid);
    adsWatched += s.AdPaid();
    banked += level.coins;
    stars += level.stars;
  }
  // Most claims are watched to their reward; the shipped network's viewer closes some early.
  EXPECT_GT(adsWatched, static_cast<int>(shipped) / 2);
  SqliteStore store(storeFile);
  EXPECT_EQ(store.GetInt("Coin"), banked);
  EXPECT_EQ(store.GetInt("startCounter"), stars);
}

// Every ad network setting that content/README.md shows (the fault examples among them: no fill,
// slow fills, every load failing, every show failing, every ad closed early): the autopilot,
// pressing what a person would, wins ten levels under each, and each level pays its reward
// once: the plain reward, or the reward times the claimed multiplier when a watched ad paid.
TEST_F(EndToEndTest, TheAutopilotGetsThroughTheRewardScreenUnderEveryAdsExample) {
  std::ifstream readme(SEAM_CONTENT_README, std::ios::binary);
  std::ostringstream text;
  text << readme.rdbuf();
  const docs::ReadmeExamples examples = docs::ExtractExamples(text.str());
  ASSERT_TRUE(examples.errors.empty());
  int settings = 0;
  for (const docs::ReadmeExample& example : examples.examples) {
    if (fs::path(example.path).filename() != "ads.json") continue;
    ++settings;
    SCOPED_TRACE(example.path);
    const fs::path content =
        fs::temp_directory_path() /
        ("seamline-ads-" + std::to_string(::getpid()) + "-" + std::to_string(settings));
    fs::remove_all(content);
    fs::copy(DiskContentFiles::DefaultRoot(), content, fs::copy_options::recursive);
    std::ofstream(content / "ads.json", std::ios::binary | std::ios::trunc) << example.text;

    auto script = std::make_shared<ScriptedInput>();
    std::vector<Shown> shown;
    {
      GameSession session(content, std::make_shared<MemoryStore>(), 3, script);
      Autopilot pilot(session.GetWorld(), script);
      Play(session, pilot, 10, shown);
      ASSERT_EQ(session.LevelsFinished(), 10u);
      for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const LevelReport& level = session.Finished()[i];
        const Shown& s = shown[i];
        EXPECT_EQ(level.result, "won");
        ASSERT_GE(s.picked, 0);
        ExpectRewardPaid(level, s, level.coins - s.picked);
      }
    }
    fs::remove_all(content);
  }
  EXPECT_GE(settings, 6);
}

}  // namespace
}  // namespace seam
