#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "flow/GameManager.h"
#include "movement/Player.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

namespace seam {
namespace {

// A straight track with a hurdle in the middle lane, a coin in the same lane behind it and an
// iron gate on the right further on. The autopilot knows these only by their registered type
// names (the gate as a kind of Gate) and their volumes; it steers by touches alone.
TEST(AutopilotTest, SteersAroundTheHurdleBackToTheCoinThenIntoTheGate) {
  auto script = std::make_shared<ScriptedInput>();
  GameSession session(SEAM_TEST_FIXTURES_DIR "/app", std::make_shared<MemoryStore>(), 3, script);
  Autopilot pilot(session.GetWorld(), script);
  Player& runner = *Player::Instance(session.GetWorld());
  const Transform& body = runner.swerve.moveTransform->GetTransform();
  float atHurdle = NAN, atCoin = NAN, atGate = NAN;
  while (runner.Owner().GetTransform().Position().z < 32 && session.Frames() < 600) {
    pilot.BeforeFrame();
    session.Step();
    const float z = runner.Owner().GetTransform().Position().z;
    const float x = body.LocalPosition().x;
    if (std::isnan(atHurdle) && z >= 12) atHurdle = x;
    if (std::isnan(atCoin) && z >= 20) atCoin = x;
    if (std::isnan(atGate) && z >= 30) atGate = x;
  }
  EXPECT_GT(std::fabs(atHurdle), 0.9f + 0.3f)
      << "the runner's volume overlaps the hurdle at " << atHurdle;
  EXPECT_NEAR(atCoin, 0.0f, 0.45f) << "back in the middle lane for the coin";
  EXPECT_NEAR(atGate, 1.4f, 0.8f);
  EXPECT_EQ(session.Current().bumps, 0);
}

// What the thumb did on the fixture's track: the frame it first dragged sideways, counted from
// the frame it came down, its fastest drag, and the run's final state.
struct Thumb {
  int firstDrag = -1;
  float fastest = 0;
  uint64_t state = 0;
};

Thumb PlayFixture(const Skill& skill, uint64_t pilotSeed) {
  auto script = std::make_shared<ScriptedInput>();
  GameSession session(SEAM_TEST_FIXTURES_DIR "/app", std::make_shared<MemoryStore>(), 3, script);
  Autopilot pilot(session.GetWorld(), script, skill, pilotSeed);
  const Input& input = session.GetWorld().GetSystem<Input>();
  Player& runner = *Player::Instance(session.GetWorld());
  Thumb thumb;
  int down = -1;
  for (int frame = 0; frame < 600 && runner.Owner().GetTransform().Position().z < 32; ++frame) {
    pilot.BeforeFrame();
    session.Step();
    if (input.TouchCount() == 0) continue;
    const Touch touch = input.GetTouch(0);
    if (down < 0 && touch.phase == TouchPhase::Began) down = frame;
    if (down >= 0 && touch.deltaPosition.x != 0) {
      if (thumb.firstDrag < 0) thumb.firstDrag = frame - down;
      thumb.fastest = std::max(thumb.fastest, std::fabs(touch.deltaPosition.x));
    }
  }
  thumb.state = session.StateHash();
  return thumb;
}

// A skill's reaction delays the thumb's first drag by exactly that many frames (the looks before
// it saw the same straight run); the thumb drags no faster than the skill's top speed and does
// reach it when the way out is long; a shorter look-ahead sees the hurdle later.
TEST(AutopilotTest, ReactionThumbSpeedAndLookAheadShapeTheDrag) {
  Skill prompt = Skill::Best();
  prompt.maxDragPixels = 6;
  Skill late = prompt;
  late.reactionFrames = 17;
  Skill shortSighted = prompt;
  shortSighted.lookAheadSeconds = 0.5f;
  shortSighted.lookAheadMin = 0;
  const Thumb first = PlayFixture(prompt, 1);
  const Thumb delayed = PlayFixture(late, 1);
  const Thumb near = PlayFixture(shortSighted, 1);
  ASSERT_GE(first.firstDrag, 0) << "the runner steered around the hurdle";
  EXPECT_EQ(delayed.firstDrag, first.firstDrag + 17);
  EXPECT_GT(near.firstDrag, first.firstDrag + 30);
  for (const Thumb& t : {first, delayed, near}) EXPECT_FLOAT_EQ(t.fastest, 6);
  const Thumb best = PlayFixture(Skill::Best(), 1);
  EXPECT_LE(best.fastest, Skill::Best().maxDragPixels);
  EXPECT_GT(best.fastest, 6);
}

// Every skill: its aim's error comes from the pilot's seed, so a seed repeats a run exactly and
// another seed plays another; a skill that aims true draws nothing, so its seed changes nothing.
TEST(AutopilotTest, TheAimsErrorIsDrawnFromThePilotsSeed) {
  for (const Skill& skill : Skill::People()) {
    SCOPED_TRACE(skill.name);
    ASSERT_GT(skill.aimNoise, 0);
    const uint64_t run = PlayFixture(skill, 1).state;
    EXPECT_EQ(PlayFixture(skill, 1).state, run);
    EXPECT_NE(PlayFixture(skill, 2).state, run);
  }
  EXPECT_EQ(PlayFixture(Skill::Best(), 1).state, PlayFixture(Skill::Best(), 2).state);
}

// Two games in one process, stepped frame by frame in turn, each keep their own managers and
// runner: both end where the same game played alone ends.
TEST(AutopilotTest, TwoGamesSideBySideEachPlayAsOneAlone) {
  constexpr int kFrames = 600;
  struct Game {
    std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
    GameSession session{DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 5,
                        script};
    Autopilot pilot{session.GetWorld(), script};
    void Frame() {
      pilot.BeforeFrame();
      session.Step();
    }
  };
  uint64_t alone = 0;
  {
    Game game;
    for (int i = 0; i < kFrames; ++i) game.Frame();
    alone = game.session.StateHash();
  }
  Game first;
  Game second;
  World& one = first.session.GetWorld();
  World& two = second.session.GetWorld();
  ASSERT_NE(GameManager::Instance(one), nullptr);
  ASSERT_NE(GameManager::Instance(two), nullptr);
  EXPECT_NE(GameManager::Instance(one), GameManager::Instance(two));
  EXPECT_EQ(&Player::Instance(one)->GetWorld(), &one);
  EXPECT_EQ(&Player::Instance(two)->GetWorld(), &two);
  for (int i = 0; i < kFrames; ++i) {
    first.Frame();
    second.Frame();
  }
  EXPECT_GT(Player::Instance(one)->Owner().GetTransform().Position().z, 10) << "the game ran";
  EXPECT_EQ(first.session.StateHash(), alone);
  EXPECT_EQ(second.session.StateHash(), alone);
}

}  // namespace
}  // namespace seam
