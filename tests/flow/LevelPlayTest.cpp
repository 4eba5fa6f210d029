#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dress/Dress.h"
#include "dress/DressPieceCollectable.h"
#include "flow/DiamonSaveAnim.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/SceneControl.h"
#include "flow/UIManager.h"
#include "movement/Player.h"
#include "movement/TouchController.h"
#include "platform/data/ContentFiles.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/TextLabel.h"
#include "support/TestWorld.h"

namespace seam {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr const char* kLevelKey = "ActiveLevelDataxaa";

// An opaque colour written as 0xRRGGBB, as the material files give it.
Rgba Hex(unsigned rgb) {
  return Rgba(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
              static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
              static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f);
}

// A small copy of the first shipped level scene, kept as a fixture so the shipped game can grow,
// with a scripted finger and a store in memory.
class LevelPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStore(world, store);
    world.GetSystem<Input>().SetSource(script);
    world.GetSystem<ContentLibrary>().SetFiles(
        std::make_shared<DiskContentFiles>(SEAM_TEST_FIXTURES_DIR "/flow"));
    const Project project = Project::Load(world);
    project.Apply(world);
    const auto& scenes = project.Scenes();
    const auto it = std::find(scenes.begin(), scenes.end(), "scenes/level.json");
    ASSERT_NE(it, scenes.end()) << "the level scene is not in the build list";
    levelScene = static_cast<int>(it - scenes.begin());
  }

  void Frames(int n) { test::Frames(world, n, kFrame); }

  // The object at a '/'-separated path of child names below `from`.
  static SceneObject& At(SceneObject& from, const std::string& path) {
    Transform* t = &from.GetTransform();
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
      t = t->Find(name);
      if (!t) throw std::runtime_error("no " + path + " below " + from.Name());
    }
    return t->Owner();
  }
  SceneObject& Root(const std::string& name) {
    SceneObject* o = world.FindObject(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  std::string Text(const std::string& path) {
    const std::string root = path.substr(0, path.find('/'));
    SceneObject& o = root == path ? Root(root) : At(Root(root), path.substr(root.size() + 1));
    return o.GetComponent<TextLabel>()->Text();
  }
  static Rgba ColorOf(SceneObject& piece) {
    return piece.GetComponent<Renderer>()->GetMaterial().color;
  }

  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  World world;
  int levelScene = 0;
};

// Every read of the scene below goes through objects the scene files built: a wrong field name,
// a lost binding or a reference resolved to the wrong object shows as a failed step of the play.
TEST_F(LevelPlayTest, PlaysALevelBanksTheWinAndBuildsTheNextLevelAfterTheCount) {
  store->SetInt(CoinController::kCoinKey, 30);  // coins banked in earlier plays
  world.LoadSceneNow(levelScene);
  Frames(1);

  // The first load builds level 0 and the dress of its category on the runner's body.
  Ref<GameManager> game(GameManager::Instance(world));
  Ref<UIManager> ui(UIManager::Instance(world));
  Ref<LevelManager> levels(LevelManager::Instance(world));
  Ref<Player> runner(Player::Instance(world));
  ASSERT_TRUE(game && ui && levels && runner && TouchController::Instance(world));
  ASSERT_NE(levels->CurrentLevel(), nullptr);
  SceneObject& level = levels->CurrentLevel()->Owner();
  EXPECT_EQ(level.Name(), "Level1");
  EXPECT_EQ(levels->dressCategory, DressCategory::prencess);
  ASSERT_TRUE(levels->dress);
  EXPECT_EQ(runner->dress, levels->dress);
  Ref<Dress> dress = levels->dress;
  EXPECT_EQ(dress->Owner().Name(), "PrincessDress");
  EXPECT_EQ(dress->GetTransform().Parent(), &At(Root("Runner"), "Body").GetTransform());
  EXPECT_TRUE(dress->getActiveDresses().empty()) << "nothing is worn before a piece is collected";

  // One dot of three is passed; the caption waits for the start; the wallet shows what is banked.
  EXPECT_TRUE(At(level, "Progress/Dots/Dot1/Pass").ActiveSelf());
  EXPECT_FALSE(At(level, "Progress/Dots/Dot2/Pass").ActiveSelf());
  EXPECT_FALSE(At(level, "Progress/Dots/Dot3/Pass").ActiveSelf());
  EXPECT_EQ(Text("Level1/Progress/Caption"), "Level 1");
  EXPECT_FALSE(At(level, "Progress/Caption").ActiveSelf());
  EXPECT_EQ(Text("Interface/LevelNumber"), "Level 1");
  EXPECT_EQ(Text("Interface/TotalDiamond"), "30");
  EXPECT_EQ(Text("Interface/Coins"), "0");

  // The load event holds the runner until play starts.
  const Vec3 startPosition = runner->Owner().GetTransform().Position();
  Frames(10);
  EXPECT_FALSE(game->IsStartPlay());
  EXPECT_EQ(runner->Owner().GetTransform().Position(), startPosition);

  // A touch starts the play through the touch controller's bound event; the drag steers the
  // body, which stops at the steering border.
  script->Press({540, 600}).Drag({4000, 0}, 10).Hold(20);
  Frames(1);
  EXPECT_TRUE(game->IsStartPlay());
  EXPECT_FALSE(At(level, "Progress/Dots").ActiveSelf());
  EXPECT_TRUE(At(level, "Progress/Caption").ActiveSelf());
  EXPECT_FALSE(At(Root("Interface"), "TapToStart").ActiveSelf());
  Frames(30);
  EXPECT_NEAR(runner->Owner().GetTransform().Position().z - startPosition.z, 6.0f * 30 * kFrame,
              1e-3f);
  EXPECT_FLOAT_EQ(At(Root("Runner"), "Body").GetTransform().LocalPosition().x, 2.0f);

  // Collecting opens the garment of the same name in the colour it had on the track; the
  // ordered group shows its second piece for the first bracelet.
  SceneObject& skirtOnTrack = At(level, "Collectables/Skirt");
  dress->Open(*skirtOnTrack.GetComponent<DressPieceCollectable>());
  SceneObject& skirt = At(dress->Owner(), "Skirt");
  EXPECT_TRUE(skirt.ActiveInTree());
  EXPECT_EQ(ColorOf(skirt), Hex(0xE8577E));
  EXPECT_EQ(ColorOf(At(dress->Owner(), "Gown")), Hex(0xF4F1EC))
      << "a collected colour reaches only its own garment";
  dress->Open(*At(level, "Collectables/Bracelet").GetComponent<DressPieceCollectable>());
  EXPECT_FALSE(At(dress->Owner(), "Bracelet").ActiveSelf());
  EXPECT_TRUE(At(dress->Owner(), "BraceletLeft").ActiveSelf());
  EXPECT_EQ(ColorOf(At(dress->Owner(), "BraceletLeft")), Hex(0xE6B422));
  EXPECT_EQ(dress->getActiveDresses().size(), 2u);

  // The win banks the play's coins onto the stored total and shows it; the level's own win
  // event and the interface's win panel follow.
  ui->AddCoin(12);
  EXPECT_EQ(Text("Interface/Coins"), "12");
  game->InvokeWin();
  EXPECT_EQ(store->GetInt(CoinController::kCoinKey), 42);
  EXPECT_EQ(ui->coinController.currentCoint, 0);
  EXPECT_EQ(Text("Interface/TotalDiamond"), "42");
  EXPECT_TRUE(At(level, "WinConfetti").GetComponent<ParticleEmitter>()->IsPlaying());
  EXPECT_TRUE(At(Root("Interface"), "WinPanel").ActiveSelf());
  EXPECT_FALSE(store->HasKey(kLevelKey)) << "a win alone does not advance the level";

  // Standing in for the reward payout: a reward banked through the interface manager counts
  // the total up on the scene's level-advancing counter, whose end raises the level index.
  ui->AddCoin(8);
  ui->SaveCoin();
  EXPECT_EQ(store->GetInt(CoinController::kCoinKey), 50);
  Frames(30);
  const int halfway = std::stoi(Text("Interface/TotalDiamond"));
  EXPECT_GT(halfway, 42);
  EXPECT_LT(halfway, 50);
  EXPECT_GT(At(Root("Interface"), "TotalDiamond").GetTransform().LocalScale().x, 1.0f);
  EXPECT_FALSE(store->HasKey(kLevelKey));
  for (int i = 0; i < 120 && !store->HasKey(kLevelKey); ++i) Frames(1);
  ASSERT_EQ(store->GetInt(kLevelKey), 1);
  EXPECT_EQ(Text("Interface/TotalDiamond"), "50");
  EXPECT_TRUE(game) << "the reload runs at the start of the next frame";

  // The reload replaces every singleton and builds the second template and its street dress.
  Frames(1);
  EXPECT_EQ(world.ActiveSceneIndex(), levelScene);
  EXPECT_FALSE(game || ui || levels || runner || dress);
  ASSERT_TRUE(GameManager::Instance(world) && UIManager::Instance(world) &&
              LevelManager::Instance(world) && Player::Instance(world));
  EXPECT_FALSE(GameManager::Instance(world)->IsStartPlay());
  LevelManager& next = *LevelManager::Instance(world);
  ASSERT_NE(next.CurrentLevel(), nullptr);
  SceneObject& level2 = next.CurrentLevel()->Owner();
  EXPECT_EQ(level2.Name(), "Level2");
  EXPECT_EQ(next.dressCategory, DressCategory::streeth);
  ASSERT_TRUE(next.dress);
  EXPECT_EQ(next.dress->Owner().Name(), "StreetDress");
  EXPECT_EQ(Player::Instance(world)->dress, next.dress);
  EXPECT_EQ(next.dress->GetTransform().Parent(), &At(Root("Runner"), "Body").GetTransform());
  EXPECT_TRUE(next.dress->getActiveDresses().empty());
  EXPECT_EQ(world.FindObject("PrincessDress"), nullptr);
  EXPECT_TRUE(At(level2, "Progress/Dots/Dot2/Pass").ActiveSelf());
  EXPECT_FALSE(At(level2, "Progress/Dots/Dot3/Pass").ActiveSelf());
  EXPECT_EQ(Text("Level2/Progress/Caption"), "Level 2");
  EXPECT_EQ(Text("Interface/TotalDiamond"), "50");
  EXPECT_EQ(Text("Interface/Coins"), "0");
  // The displayed scene number only moves through NextLevel, never through a restart.
  EXPECT_EQ(Text("Interface/LevelNumber"), "Level 1");
}

}  // namespace
}  // namespace seam
