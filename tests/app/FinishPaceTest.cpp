#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "movement/Player.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

namespace seam {
namespace {

// From the runner crossing the finish line to the reward screen, every shipped level takes at
// most six seconds of game time: the walk, the bar and the pause after it all fit.
TEST(FinishPaceTest, EveryShippedLevelReachesTheRewardScreenWithinSixSecondsOfTheLine) {
  auto script = std::make_shared<ScriptedInput>();
  GameSession session(DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 3, script);
  Autopilot pilot(session.GetWorld(), script);
  const size_t levels = 5;
  while (session.Finished().size() < levels) {
    const size_t level = session.Finished().size() + 1;
    SCOPED_TRACE("level " + std::to_string(level));
    uint64_t crossed = 0;
    while (true) {
      pilot.BeforeFrame();
      session.Step();
      ASSERT_LT(session.Current().seconds, 300) << "the level did not reach its reward screen";
      Player* runner = Player::Instance(session.GetWorld());
      if (!crossed && runner && runner->isStop) crossed = session.Frames();
      SceneObject* reward = session.GetWorld().FindObject("RewardPanel");
      if (crossed && reward && reward->ActiveInTree()) break;
    }
    const double seconds = (session.Frames() - crossed) * double(session.FrameSeconds());
    std::printf("level %zu: %.2f s from the finish line to the reward screen\n", level, seconds);
    EXPECT_LE(seconds, 6.0);
    EXPECT_GT(seconds, 2.0) << "the bar rests two seconds before the win";
    while (session.Finished().size() < level) {
      pilot.BeforeFrame();
      session.Step();
      ASSERT_LT(session.Current().seconds, 300) << "the level did not end";
    }
  }
}

}  // namespace
}  // namespace seam
