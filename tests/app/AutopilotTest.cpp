#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "flow/GameManager.h"
#include "movement/Player.h"
#include "platform/data/ContentFiles.h"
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
