#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "movement/Player.h"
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
  Player& runner = *Player::Instance();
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

}  // namespace
}  // namespace seam
