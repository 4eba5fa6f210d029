#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "movement/Player.h"
#include "movement/PlayerDamageAnim.h"
#include "platform/core/Haptics.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Animator.h"
#include "platform/render/CameraRig.h"
#include "platform/render/Renderer.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/WorldStore.h"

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
    // The model's limbs have walked their steps, one skeletal walk after the other, and strike
    // her category's pose by now.
    SceneObject* model = session.GetWorld().FindObject("ModelPrencess");
    if (!model) model = session.GetWorld().FindObject("ModelStreeth");
    ASSERT_NE(model, nullptr);
    Transform* rig = model->GetTransform().Find("Rig");
    Animator* limbs = rig ? rig->Owner().GetComponent<Animator>() : nullptr;
    ASSERT_NE(limbs, nullptr);
    ASSERT_NE(limbs->CurrentClip(), nullptr);
    EXPECT_EQ(limbs->CurrentClip()->name, "Pose");
    EXPECT_EQ(limbs->CurrentClip()->skeletal.rfind("Pose", 0), 0u)
        << limbs->CurrentClip()->skeletal;
    while (session.Finished().size() < level) {
      pilot.BeforeFrame();
      session.Step();
      ASSERT_LT(session.Current().seconds, 300) << "the level did not end";
    }
  }
}

// In the shipped scene a knock-back shakes the view through the follow rig's noise, tints the
// runner and buzzes once; all three are over when the knock-back is.
TEST(FinishPaceTest, AKnockBackShakesTintsAndBuzzesThenStops) {
  auto script = std::make_shared<ScriptedInput>();
  GameSession session(DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 3, script);
  World& world = session.GetWorld();
  for (int i = 0; i < 5; ++i) session.Step();
  CameraBrain& brain = world.GetSystem<CameraBrain>();
  ASSERT_EQ(brain.NoisePositionOffset(), Vec3());
  int pulses = 0;
  Haptics::SetSink([&pulses](int) { ++pulses; });
  struct Unset {
    ~Unset() { Haptics::SetSink(nullptr); }
  } unset;
  Player::Instance(session.GetWorld())->damageAnim->Rebound();
  float shake = 0;
  for (int i = 0; i < 10; ++i) {
    session.Step();
    shake = std::max(shake, brain.NoisePositionOffset().Magnitude());
  }
  EXPECT_GT(shake, 0.02f);
  EXPECT_EQ(pulses, 1);
  SceneObject* doll = world.FindObject("Doll");  // the runner's body model
  ASSERT_NE(doll, nullptr);
  Renderer* face = doll->GetComponent<Renderer>();
  ASSERT_NE(face, nullptr);
  EXPECT_GT(face->tint.a, 0.f);
  for (int i = 0; i < 30; ++i) session.Step();
  EXPECT_EQ(brain.NoisePositionOffset(), Vec3());
  EXPECT_EQ(face->tint.a, 0.f);

  // With vibration switched off the same knock-back does not buzz.
  StoreOf(world).SetInt("VibrationVolume", 0);
  Player::Instance(session.GetWorld())->damageAnim->Rebound();
  EXPECT_EQ(pulses, 1);
}

}  // namespace
}  // namespace seam
