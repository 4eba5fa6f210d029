#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "dress/Dress.h"
#include "movement/Player.h"
#include "pins/PinController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/CameraRig.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"
#include "track/TrackFixture.h"
#include "util/PoolManager.h"

namespace seam {
namespace {

const Rgba kRed(1, 0, 0, 1);

// run.json: a runner at 4 units per second, steered by a scripted finger, crosses a shoe pickup,
// a colour, an iron and a sparkle gate, a row of three pins, a wall, a bar and spikes (all in
// the middle lane), then a tailor gate. The spikes knock a piece off; it lands 12 ahead in the
// lane at x 1.5, where the finger steers the runner to collect it again.
class TrackRun : public ::testing::Test {
 protected:
  static constexpr int kRunScene = 3;
  static constexpr float kFrame = 0.02f;  // one fixed step per frame

  void SetUp() override {
    content.world.GetSystem<Input>().SetSource(finger);
    content.world.LoadSceneNow(kRunScene);
    runner = &content.Find("Runner");
    Player::Instance(content.world)->dress = Ref<Dress>(&content.Get<Dress>("Body"));
    body = &content.Find("Body").GetTransform();
  }
  SceneObject& Piece(const std::string& name) { return body->Find(name)->Owner(); }
  Material& MaterialOf(const std::string& name) {
    return Piece(name).GetComponent<Renderer>()->GetMaterial();
  }
  float Z() const { return runner->GetTransform().Position().z; }
  void RunUntilZ(float z, int limit = 2000) {
    for (int i = 0; i < limit && Z() < z; ++i) content.world.Step(kFrame);
  }
  void Frames(int n) { test::Frames(content.world, n, kFrame); }
  long Count(const Log::Capture& log, const std::string& line) {
    return std::count(log.Lines().begin(), log.Lines().end(), line);
  }
  const ObjectPool& Pool(size_t i) {
    return PoolManager::Instance(content.world)->poolings[i].Copies();
  }
  bool AllFree(size_t i) {
    const ObjectPool& p = Pool(i);
    Transform* parent = &content.Find("PoolParent").GetTransform();
    for (size_t c = 0; c < p.Size(); ++c) {
      if (!p.Copy(c) || p.Copy(c)->ActiveSelf() || p.Copy(c)->GetTransform().Parent() != parent)
        return false;
    }
    return true;
  }

  test::TrackContent content;
  std::shared_ptr<ScriptedInput> finger = std::make_shared<ScriptedInput>();
  SceneObject* runner = nullptr;
  Transform* body = nullptr;
};

TEST_F(TrackRun, APlayedTrackEndsWithTheDressPinsAndKnockBacksTheTrackGives) {
  Log::Capture log;
  RunUntilZ(7);
  // The pickup's green shoes, then the colour gate: every flagged piece red, the cape alone.
  EXPECT_FALSE(content.world.FindObject("ShoePickup"));
  EXPECT_TRUE(Piece("Shoes").ActiveSelf());
  EXPECT_EQ(MaterialOf("Top").color, kRed);
  EXPECT_EQ(MaterialOf("Shoes").color, kRed);
  EXPECT_FALSE(Piece("Cape").ActiveSelf());

  RunUntilZ(13);
  EXPECT_FALSE(MaterialOf("Top").HasTexture("_BumpMap"));
  EXPECT_FALSE(MaterialOf("Shoes").HasTexture("_BumpMap"));
  EXPECT_TRUE(MaterialOf("Cape").HasTexture("_BumpMap"));
  EXPECT_EQ(Count(log, "Sparkle in Top"), 2);
  EXPECT_EQ(Count(log, "Sparkle in Shoes"), 2);

  // The three pins: both body slots, then the front pin.
  RunUntilZ(19);
  Frames(10);
  EXPECT_EQ(Count(log, "Target Pin"), 3);
  EXPECT_TRUE(content.Find("Runner").GetTransform().Find("Slot0")->Owner().ActiveSelf());
  EXPECT_TRUE(content.Find("Runner").GetTransform().Find("Slot1")->Owner().ActiveSelf());

  // Wall, bar, spikes: three knock-backs; only the spikes drop a piece.
  const ParticleEmitter& knocks = content.Get<ParticleEmitter>("KnockFx");
  RunUntilZ(25);
  EXPECT_EQ(knocks.PlayCount(), 2);
  EXPECT_TRUE(Piece("Top").ActiveSelf());
  EXPECT_TRUE(Piece("Shoes").ActiveSelf());
  RunUntilZ(28.6f);
  EXPECT_EQ(knocks.PlayCount(), 3);
  const bool topDropped = !Piece("Top").ActiveSelf();
  const std::string dropped = topDropped ? "Top" : "Shoes";
  EXPECT_NE(Piece("Top").ActiveSelf(), Piece("Shoes").ActiveSelf()) << "exactly one piece drops";
  EXPECT_EQ(Count(log, "Dress Name " + dropped), 1);
  SceneObject& jump = *Pool(1).Copy(0);
  EXPECT_TRUE(jump.ActiveSelf());
  EXPECT_EQ(jump.GetTransform().Position().x, 1.5f);

  // The finger steers the runner into the landing lane: 75 pixels at 1 unit per pixel per
  // 0.02 s is 1.5 units.
  finger->Press({540, 500}).Drag({75, 0}, 10).Hold(400);
  RunUntilZ(45);
  EXPECT_NEAR(runner->GetTransform().Position().x, 1.5f, 1e-4f);
  EXPECT_TRUE(Piece(dropped).ActiveSelf()) << "collected again after it landed";
  EXPECT_EQ(MaterialOf(dropped).color, kRed) << "it comes back in the colour it was dropped in";
  EXPECT_FALSE(jump.ActiveSelf()) << "collecting it handed the jump object back";

  // The tailor gate: the orbit plays and every pin goes.
  RunUntilZ(56);
  EXPECT_GE(content.Get<ParticleEmitter>("Orbit").PlayCount(), 1);
  for (const char* pin : {"Slot0", "Slot1", "Front"}) {
    EXPECT_FALSE(content.Find("Runner").GetTransform().Find(pin)->Owner().ActiveSelf()) << pin;
  }
  EXPECT_EQ(content.Get<CameraRig>("ShakeCam").noise.frequencyGain, 0);
  Frames(30);
  // Three knock-backs of 0.25 s at 2 units per second cost the run about 1.5 units.
  EXPECT_NEAR(Z(), 4 * content.world.GameTime() - 1.5, 0.1);
  EXPECT_TRUE(AllFree(0));
  EXPECT_TRUE(AllFree(1));
}

TEST_F(TrackRun, AnUnloadWithACopyLentOutHandsNothingBackAndTheNextLoadStartsFull) {
  SceneObject* lent =
      PoolManager::Instance(content.world)->PullFromPool(PoolNames::collectableParticle);
  ASSERT_NE(lent, nullptr);
  Ref<SceneObject> old(lent);
  Log::Capture log;
  content.world.LoadScene(0);
  content.world.Step(kFrame);
  EXPECT_FALSE(old);
  EXPECT_EQ(PoolManager::Instance(content.world), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  content.world.LoadScene(kRunScene);
  content.world.Step(kFrame);
  ASSERT_NE(PoolManager::Instance(content.world), nullptr);
  EXPECT_TRUE(AllFree(0));
  EXPECT_TRUE(AllFree(1));
}

}  // namespace
}  // namespace seam
