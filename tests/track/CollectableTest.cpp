#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "dress/Dress.h"
#include "movement/Player.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/CameraRig.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"
#include "track/Collectables.h"
#include "track/Obstacles.h"
#include "track/TrackFixture.h"
#include "util/PoolManager.h"

namespace seam {
namespace {

const Rgba kGreen(0, 1, 0, 1);
const Rgba kWhite(1, 1, 1, 1);
const Rgba kBlue(0, 0, 1, 1);

Rgba ColorOf(SceneObject& piece) {
  return piece.GetComponent<Renderer>()->GetMaterial().color;
}

// collectables.json: a runner (moved by hand) wearing a white Top, with hidden Shoes, Hat and
// Cape, all droppable but the Cape; a shoe pickup at z 3, a pickup of gloves (which the dress
// lacks) at z 6; a wall, spikes and a bar far to the side; a pool of two collect effects and a
// pool of one jump object that lands 4 ahead of the runner at x 0.
class CollectableScene : public ::testing::Test {
 protected:
  void SetUp() override {
    content.Load("scenes/collectables.json");
    Player::Instance(content.world)->dress = Ref<Dress>(&content.Get<Dress>("Body"));
    runner = &content.Find("Runner");
    body = &content.Find("Body").GetTransform();
    content.world.Step(test::kStep);
  }
  SceneObject& Piece(const std::string& name) { return body->Find(name)->Owner(); }
  const ObjectPool& Pool(size_t i) {
    return PoolManager::Instance(content.world)->poolings[i].Copies();
  }
  void Frames(int n) { test::Frames(content.world, n, test::kStep); }
  void Touch(Vec3 at) { test::StepAt(content.world, *runner, at); }
  float Gain() { return content.Get<CameraRig>("ShakeCam").noise.frequencyGain; }
  bool KnockedBack() { return content.world.FindObject("KnockedBack") != nullptr; }
  SceneObject& Jump() { return *Pool(1).Copy(0); }
  SceneObject& Carried(const std::string& name) {
    return Jump().GetTransform().Find("Flyer")->Find(name)->Owner();
  }

  test::TrackContent content;
  SceneObject* runner = nullptr;
  Transform* body = nullptr;
};

TEST_F(CollectableScene, TouchingAPickupDressesTheRunnerInItsColourShowsTheEffectAndHidesIt) {
  SceneObject& pickup = content.Find("ShoePickup");
  SceneObject& shown = pickup.GetTransform().Find("Shoes")->Owner();
  EXPECT_TRUE(shown.ActiveSelf()) << "a collectable with one trigger always shows it";
  EXPECT_EQ(ColorOf(shown), kGreen);

  Touch({0, 0, 3});
  EXPECT_TRUE(Piece("Shoes").ActiveSelf());
  EXPECT_EQ(ColorOf(Piece("Shoes")), kGreen);
  EXPECT_FALSE(pickup.ActiveSelf());
  SceneObject& effect = *Pool(0).Copy(0);
  EXPECT_TRUE(effect.ActiveSelf());
  EXPECT_EQ(effect.GetTransform().Position(), Vec3(0, 0, 3));
  EXPECT_EQ(effect.GetComponent<ParticleEmitter>()->PlayCount(), 1);
  Frames(30);  // the effect's half second timer hands it back
  EXPECT_FALSE(effect.ActiveSelf());
  EXPECT_EQ(Pool(0).FreeCount(), 2u);
}

TEST_F(CollectableScene, ShowingAPickupAgainRecoloursTheTriggerItAlreadyShows) {
  SceneObject& pickup = content.Find("ShoePickup");
  SceneObject& shown = pickup.GetTransform().Find("Shoes")->Owner();
  shown.GetComponent<Renderer>()->GetMaterial().color = kWhite;
  pickup.SetActive(false);
  pickup.SetActive(true);
  EXPECT_TRUE(shown.ActiveSelf());
  EXPECT_EQ(ColorOf(shown), kGreen);
}

TEST_F(CollectableScene, AGarmentTheDressLacksStillShowsTheEffectAndHidesThePickup) {
  Touch({0, 0, 6});
  EXPECT_FALSE(content.world.FindObject("GlovePickup"));
  EXPECT_EQ(Pool(0).FreeCount(), 1u);
  EXPECT_EQ(content.Get<Dress>("Body").getActiveDresses().size(), 1u);  // only the Top
}

TEST_F(CollectableScene, ExhaustedEffectsAreSkippedAndTheRestStillRuns) {
  PoolManager::Instance(content.world)->PullFromPool(PoolNames::collectableParticle);
  PoolManager::Instance(content.world)->PullFromPool(PoolNames::collectableParticle);
  Touch({0, 0, 3});
  EXPECT_TRUE(Piece("Shoes").ActiveSelf());
  EXPECT_FALSE(content.world.FindObject("ShoePickup"));
}

TEST_F(CollectableScene, AWallKnocksBackWithAShakeAndEveryContactStacks) {
  Touch({10, 0, 0});
  EXPECT_EQ(Gain(), 0.15f);
  EXPECT_TRUE(KnockedBack());
  Frames(40);
  EXPECT_EQ(Gain(), 0);
  EXPECT_FALSE(KnockedBack());
  // 0.5 s at 2 units per second backwards along the runner's facing, give or take a frame.
  EXPECT_NEAR(runner->GetTransform().Position().z, -1, 2 * test::kStep + 1e-4f);
  EXPECT_EQ(runner->GetTransform().Position().x, 10);

  // Two knock-backs at once: the first to end stills the camera, the other keeps pushing.
  Touch({0, 0, -50});
  Touch({10, 0, 0});
  Frames(10);
  Touch({0, 0, -50});
  Touch({10, 0, 0});
  Frames(17);  // the first ends now, the second has ten frames to go
  EXPECT_EQ(Gain(), 0);
  float z = runner->GetTransform().Position().z;
  Frames(5);
  EXPECT_LT(runner->GetTransform().Position().z, z);
}

TEST_F(CollectableScene, ABarKnocksBackButNeverDrops) {
  Piece("Shoes").SetActive(true);
  Touch({30, 0, 0});
  EXPECT_TRUE(KnockedBack());
  EXPECT_TRUE(Piece("Top").ActiveSelf());
  EXPECT_TRUE(Piece("Shoes").ActiveSelf());
  EXPECT_EQ(Pool(1).FreeCount(), 1u);
}

TEST_F(CollectableScene,
       SpikesDropTheOneDroppablePieceWhichFliesAheadAndIsCollectedAgainOnlyOnceLanded) {
  Piece("Top").GetComponent<Renderer>()->GetMaterial().color = kBlue;  // collected blue
  Log::Capture log;
  Touch({20, 0, 0});
  EXPECT_TRUE(KnockedBack());
  EXPECT_FALSE(Piece("Top").ActiveSelf());
  EXPECT_TRUE(log.Contains("Dress Name Top"));
  SceneObject& jump = Jump();
  EXPECT_TRUE(jump.ActiveSelf());
  Vec3 landing = jump.GetTransform().Position();
  EXPECT_EQ(landing.x, 0);
  EXPECT_NEAR(landing.z, runner->GetTransform().Position().z + 4, 0.05f);
  SceneObject& carried = Carried("Top");
  EXPECT_TRUE(carried.ActiveSelf());
  EXPECT_FALSE(Carried("Shoes").ActiveSelf());
  EXPECT_EQ(ColorOf(carried), kBlue);
  EXPECT_TRUE(content.world.FindObject("InFlight"));

  // In flight it cannot be collected, even when the runner stands on the landing spot.
  Touch(landing);
  Frames(20);
  EXPECT_FALSE(Piece("Top").ActiveSelf());
  EXPECT_FALSE(carried.GetComponent<Collider>()->Enabled());
  int frames = 0;
  while (content.world.FindObject("InFlight") && frames++ < 300) Touch({0, 0, -50});
  ASSERT_FALSE(content.world.FindObject("InFlight"));
  EXPECT_TRUE(carried.GetComponent<Collider>()->Enabled());
  EXPECT_EQ(carried.GetTransform().Position(), landing);

  Touch(landing);
  EXPECT_TRUE(Piece("Top").ActiveSelf());
  EXPECT_EQ(ColorOf(Piece("Top")), kBlue);
  // The collectable sits on the pooled object itself, so collecting it hands the object back.
  EXPECT_FALSE(jump.ActiveSelf());
  EXPECT_EQ(Pool(1).FreeCount(), 1u);
  EXPECT_FALSE(Carried("Top").ActiveSelf());
}

TEST_F(CollectableScene, AReusedJumpObjectCarriesOnlyTheNewGarment) {
  Touch({20, 0, 0});
  Vec3 landing = Jump().GetTransform().Position();
  while (content.world.FindObject("InFlight")) Touch({0, 0, -50});
  Touch(landing);  // Top collected again, the jump object is back in its pool
  Piece("Top").SetActive(false);
  Piece("Shoes").SetActive(true);
  Touch({0, 0, -50});
  Touch({20, 0, 0});
  EXPECT_FALSE(Piece("Shoes").ActiveSelf());
  EXPECT_TRUE(Carried("Shoes").ActiveSelf());
  EXPECT_FALSE(Carried("Top").ActiveSelf());
}

TEST(CollectableDrop, ADropThatCannotBeCarriedLeavesThePieceWorn) {
  struct Case {
    const char* what;
    const char* wear;  // the only droppable piece worn
    bool poolBusy;
    const char* line;
  };
  for (const Case& c : {Case{"no free jump object", "Top", true,
                             "Obstacle Spikes: no free jump object, Top stays worn"},
                        Case{"no trigger for the garment", "Hat", false,
                             "Obstacle Spikes: the jump object has no trigger for Hat, it stays "
                             "worn"}}) {
    SCOPED_TRACE(c.what);
    test::TrackContent fresh;
    fresh.Load("scenes/collectables.json");
    Transform& b = fresh.Find("Body").GetTransform();
    Player::Instance(fresh.world)->dress = Ref<Dress>(b.Owner().GetComponent<Dress>());
    b.Find("Top")->Owner().SetActive(std::string(c.wear) == "Top");
    b.Find(c.wear)->Owner().SetActive(true);
    fresh.world.Step(test::kStep);
    if (c.poolBusy) PoolManager::Instance(fresh.world)->PullFromPool(PoolNames::collactableJump);
    Log::Capture log;
    SceneObject& r = fresh.Find("Runner");
    test::StepAt(fresh.world, r, {20, 0, 0});
    EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_TRUE(b.Find(c.wear)->Owner().ActiveSelf());
    EXPECT_TRUE(fresh.world.FindObject("KnockedBack"));
    const ObjectPool& jumps = PoolManager::Instance(fresh.world)->poolings[1].Copies();
    EXPECT_EQ(jumps.FreeCount(), c.poolBusy ? 0u : 1u);
  }
}

TEST_F(CollectableScene, NoDroppablePieceWornMeansNothingIsDropped) {
  Piece("Top").SetActive(false);
  Piece("Cape").SetActive(true);
  Touch({20, 0, 0});
  EXPECT_TRUE(KnockedBack());
  EXPECT_TRUE(Piece("Cape").ActiveSelf());
  EXPECT_EQ(Pool(1).FreeCount(), 1u);
}

// The random draws over garments reach every garment: over a few dozen seeds, a pickup shows
// each of its garments, and a knock-back drops each droppable worn piece.
TEST(CollectableDraw, APickupShowsEachOfItsGarmentsForSomeSeed) {
  constexpr int kGarments = 3;
  std::set<int> shown;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    World world(seed);
    SceneObject& pickup = world.CreateObject("Pickup");
    pickup.SetActive(false);
    Collactable& collectable = pickup.AddComponent<Collactable>();
    std::vector<SceneObject*> garments;
    for (int i = 0; i < kGarments; ++i) {
      SceneObject& g = world.CreateObject("Garment" + std::to_string(i), &pickup.GetTransform());
      g.SetActive(false);
      collectable.collectableTriggers.emplace_back(&g.AddComponent<CollectableTrigger>());
      garments.push_back(&g);
    }
    pickup.SetActive(true);
    int active = 0;
    for (int i = 0; i < kGarments; ++i) {
      if (garments[static_cast<size_t>(i)]->ActiveSelf()) {
        shown.insert(i);
        ++active;
      }
    }
    EXPECT_EQ(active, 1) << seed;
  }
  EXPECT_EQ(shown.size(), static_cast<size_t>(kGarments));
}

TEST(CollectableDraw, AKnockBackDropsEachDroppableWornPieceForSomeSeed) {
  std::set<std::string> dropped;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    test::TrackContent fresh;
    fresh.Load("scenes/collectables.json");
    fresh.world.GetRandom().Seed(seed);
    Transform& b = fresh.Find("Body").GetTransform();
    Player::Instance(fresh.world)->dress = Ref<Dress>(b.Owner().GetComponent<Dress>());
    b.Find("Shoes")->Owner().SetActive(true);  // worn beside the Top
    fresh.world.Step(test::kStep);
    test::StepAt(fresh.world, fresh.Find("Runner"), {20, 0, 0});  // the spikes
    for (const char* piece : {"Top", "Shoes"}) {
      if (!b.Find(piece)->Owner().ActiveSelf()) dropped.insert(piece);
    }
  }
  EXPECT_EQ(dropped, (std::set<std::string>{"Top", "Shoes"}));
}

}  // namespace
}  // namespace seam
