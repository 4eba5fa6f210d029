#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dress/Dress.h"
#include "dress/DressPiece.h"
#include "movement/Player.h"
#include "pins/PinController.h"
#include "pins/PinOnBody.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "track/ColorGate.h"
#include "track/IronGate.h"
#include "track/SparkleGate.h"
#include "track/TailorGate.h"
#include "track/TrackFixture.h"

namespace seam {
namespace {

const Rgba kRed(1, 0, 0, 1);

Rgba ColorOf(SceneObject& piece) {
  return piece.GetComponent<Renderer>()->GetMaterial().color;
}
bool Creased(SceneObject& piece) {
  return piece.GetComponent<Renderer>()->GetMaterial().HasTexture("_BumpMap");
}
long Count(const Log::Capture& log, const std::string& line) {
  return std::count(log.Lines().begin(), log.Lines().end(), line);
}

// The runner of gates.json runs by itself through a colour, an iron, a sparkle and a tailor
// gate, in that order; it wears its top, the skirt and the scarf are hidden, and the scarf
// takes no gate colours.
class GateSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.Load("scenes/gates.json");
    Player::Instance(content.world)->dress = Ref<Dress>(&content.Get<Dress>("Body"));
    body = &content.Find("Body").GetTransform();
  }
  SceneObject& Piece(const std::string& name) { return body->Find(name)->Owner(); }
  // Steps frames until `done` holds (at most `seconds`); returns the game time then.
  template <class Done>
  double StepUntil(Done done, float seconds = 3) {
    for (int i = 0; i < seconds * 60 && !done(); ++i) content.world.Step(1.0f / 60);
    return content.world.GameTime();
  }

  test::TrackContent content;
  Transform* body = nullptr;
};

TEST_F(GateSceneTest, EachGateChangesTheWholeDressAsTheRunnerPassesIt) {
  SceneObject& redGate = content.Find("RedGate");
  Log::Capture log;
  content.world.Step(1.0f / 60);
  // The colour gate shows its colour from its creation.
  EXPECT_EQ(content.Find("Frame").GetComponent<Renderer>()->GetMaterial().color, kRed);
  EXPECT_EQ(content.Find("Sparks").GetComponent<ParticleEmitter>()->startColor, kRed);

  // Colour: every piece that takes gate colours is coloured and shown, worn or not.
  const double coloured = StepUntil([&] { return ColorOf(Piece("Top")) == kRed; });
  EXPECT_TRUE(Piece("Skirt").ActiveSelf());
  EXPECT_EQ(ColorOf(Piece("Skirt")), kRed);
  EXPECT_FALSE(Piece("Scarf").ActiveSelf());
  EXPECT_NE(ColorOf(Piece("Scarf")), kRed);
  EXPECT_TRUE(redGate.ActiveSelf()) << "the gate's parent goes half a second later, not at once";
  const double hidden = StepUntil([&] { return !redGate.ActiveSelf(); });
  EXPECT_NEAR(hidden - coloured, 0.5, 1.5 / 60);

  // Iron: the worn pieces lose their creases; the hidden scarf keeps them.
  StepUntil([&] { return !Creased(Piece("Top")); });
  EXPECT_FALSE(Creased(Piece("Skirt")));
  EXPECT_TRUE(Creased(Piece("Scarf")));

  // Sparkle: one line per worn piece for each of the gate's two runs.
  StepUntil([&] { return Count(log, "Sparkle in Top") > 0; });
  EXPECT_EQ(Count(log, "Sparkle in Top"), 2);
  EXPECT_EQ(Count(log, "Sparkle in Skirt"), 2);
  EXPECT_EQ(Count(log, "Sparkle in Scarf"), 0);

  // Tailor: the orbit effect plays (once per run), worn pieces move back into place, pins go.
  ParticleEmitter& orbit = *content.Find("Orbit").GetComponent<ParticleEmitter>();
  ASSERT_TRUE(content.Find("Slot0").ActiveSelf());
  StepUntil([&] { return orbit.PlayCount() > 0; });
  EXPECT_EQ(orbit.PlayCount(), 2);
  EXPECT_EQ(Piece("Top").GetTransform().LocalPosition(), Vec3(0, 0, 0));
  EXPECT_FALSE(body->Parent()->Find("Slot0")->Owner().ActiveSelf());
}

// Gates built in code, each entered by a volume moved by hand.
class GateTest : public ::testing::Test {
 protected:
  template <class G>
  G& MakeGate(const std::string& name, Vec3 at) {
    return test::MakeTriggerBox<G>(world, name, at);
  }
  void Enter(Vec3 at) {
    test::StepAt(world, visitor, {0, 0, -20});
    test::StepAt(world, visitor, at);
  }
  void Seconds(float s) {
    for (float t = 0; t < s - 1e-4f; t += test::kStep) world.Step(test::kStep);
  }

  World world;
  SceneObject& visitor = test::MakeRunnerVolume(world, "visitor", {0, 0, -20});
};

TEST_F(GateTest, WithoutARunnerAColourGateStillHidesItsParentAndReactsAgainMeanwhile) {
  SceneObject& parent = world.CreateObject("parent");
  auto& gate = MakeGate<ColorGate>("gate", {0, 0, 0});
  gate.myParent = Ref<SceneObject>(&parent);
  SceneObject& dressObject = world.CreateObject("dress");
  SceneObject& piece = world.CreateObject("Top", &dressObject.GetTransform());
  piece.AddComponent<Renderer>(
      [](Renderer& r) { r.sharedMaterials = {std::make_shared<Material>()}; });
  DressPiece& top = piece.AddComponent<DressPiece>();
  Dress& dress =
      dressObject.AddComponent<Dress>([&](Dress& d) { d.dressPieces = {Ref<DressPiece>(&top)}; });
  Log::Capture log;

  Enter({0, 0, 0});
  Seconds(0.3f);
  EXPECT_TRUE(parent.ActiveSelf());
  Seconds(0.3f);
  EXPECT_FALSE(parent.ActiveSelf());
  EXPECT_TRUE(log.Lines().empty());

  // With a runner: a second contact before the parent goes colours the dress again.
  parent.SetActive(true);
  SceneObject& runner = world.CreateObject("runner");
  Player& player = runner.AddComponent<Player>([&](Player& p) {
    p.verticalMove.moveObject = Ref<SceneObject>(&runner);
    p.dress = Ref<Dress>(&dress);
  });
  ASSERT_EQ(Player::Instance(world), &player);
  gate.color = kRed;
  Enter({0, 0, 0});
  EXPECT_EQ(ColorOf(piece), kRed);
  piece.GetComponent<Renderer>()->GetMaterial().color = Rgba(0, 0, 1, 1);
  Seconds(0.2f);
  Enter({0, 0, 0});
  EXPECT_EQ(ColorOf(piece), kRed);
  EXPECT_TRUE(parent.ActiveSelf());
}

TEST_F(GateTest, ATailorGateHidesEveryPinAndPlaysTheOrbitWithNothingWorn) {
  SceneObject& runner = world.CreateObject("runner");
  SceneObject& orbitObject = world.CreateObject("orbit", &runner.GetTransform());
  auto& orbit = orbitObject.AddComponent<ParticleEmitter>();
  auto& dress = world.CreateObject("dress", &runner.GetTransform()).AddComponent<Dress>();
  auto& controller = runner.AddComponent<PinController>();
  for (const char* name : {"slot", "front"}) {
    auto& pin = world.CreateObject(name, &runner.GetTransform()).AddComponent<PinOnBody>();
    (std::string(name) == "slot" ? controller.pins : controller.frontPins)
        .push_back(Ref<Pin>(&pin));
  }
  runner.AddComponent<Player>([&](Player& p) {
    p.verticalMove.moveObject = Ref<SceneObject>(&runner);
    p.dress = Ref<Dress>(&dress);
    p.pinController = Ref<PinController>(&controller);
    p.particles.orbit = Ref<ParticleEmitter>(&orbit);
  });
  MakeGate<TailorGate>("tailor", {0, 0, 0});

  Enter({0, 0, 0});
  EXPECT_EQ(orbit.PlayCount(), 2);
  EXPECT_FALSE(controller.pins[0]->Owner().ActiveSelf());
  EXPECT_FALSE(controller.frontPins[0]->Owner().ActiveSelf());
}

TEST_F(GateTest, ARunnerWithoutDressOrPinsIsLoggedAndNothingBreaks) {
  SceneObject& runner = world.CreateObject("runner");
  runner.AddComponent<Player>(
      [&](Player& p) { p.verticalMove.moveObject = Ref<SceneObject>(&runner); });
  MakeGate<IronGate>("iron", {0, 0, 0});
  MakeGate<SparkleGate>("sparkle", {0, 0, 3});
  MakeGate<TailorGate>("tailor", {0, 0, 6});
  Log::Capture log;
  Enter({0, 0, 0});
  Enter({0, 0, 3});
  Enter({0, 0, 6});
  // Two runs per contact; the tailor gate misses both the dress and the pins.
  EXPECT_EQ(log.Lines().size(), 2u + 2u + 4u);
}

}  // namespace
}  // namespace seam
