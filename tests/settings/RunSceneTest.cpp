// The run scene from its file: the follow camera trails a runner steered by scripted touches,
// and the sound switch, once off, silences music and effects and stays off after the store on
// disk is closed and opened again.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "movement/FollowCamera.h"
#include "movement/Player.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/World.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "settings/AudioSwitch.h"
#include "support/TestWorld.h"

namespace seam::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// One launch of the game on the settings fixture content with a store file on disk.
struct Launch {
  explicit Launch(const std::filesystem::path& storeFile) {
    SetStore(world, std::make_shared<SqliteStore>(storeFile));
    world.GetSystem<Input>().SetSource(script);
    world.GetSystem<ContentLibrary>().SetFiles(
        std::make_shared<DiskContentFiles>(std::string(SEAM_TEST_FIXTURES_DIR) + "/settings"));
    Project::Load(world, "project.json").Apply(world);
    world.LoadSceneNow(0);
  }
  SceneObject& Find(const char* name) { return test::FindActive(world, name); }
  // A mark of a switch, found under the switch as it may be hidden.
  SceneObject& Mark(const char* switchName, const char* name) {
    Transform* t = Find(switchName).GetTransform().Find(name);
    if (!t) throw std::runtime_error(std::string("the switch has no mark ") + name);
    return t->Owner();
  }
  bool Sounding(const char* clip) {
    return world.GetSystem<AudioSystem>().Recording()->IsSounding(clip);
  }
  bool Playing(const char* clip) {
    for (const auto& v : world.GetSystem<AudioSystem>().Recording()->Voices()) {
      if (v.request.clipName == clip) return true;
    }
    return false;
  }

  World world;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

std::filesystem::path FreshStoreFile(const char* name) {
  std::filesystem::path file = std::filesystem::path(SEAM_TEST_BINARY_DIR) / name;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(file.string() + suffix);
  }
  return file;
}

TEST(RunSceneTest, CameraTrailsTheSteeredRunnerForTenSecondsWithoutJitter) {
  Launch game(FreshStoreFile("run-scene-camera.db"));
  // Steer right, hold, sweep left against the border, right again, let go and touch again.
  game.script->Press({540, 600})
      .Drag({240, 0}, 60)
      .Hold(60)
      .Drag({-600, 0}, 120)
      .Drag({300, 0}, 100)
      .Release()
      .Wait(58)
      .Press({300, 600})
      .Drag({-160, 0}, 40)
      .Hold(158);

  SceneObject& runner = game.Find("Runner");
  SceneObject& camera = game.Find("Camera");
  const FollowCamera& follow = *camera.GetComponent<FollowCamera>();
  const Player& player = *runner.GetComponent<Player>();
  game.world.Step(kFrame);  // first runs: the offset is taken with the runner at the origin
  const Vec3 offset = follow.offsett;
  ASSERT_EQ(offset, Vec3(0, 5, -8));

  // What the settings imply: per frame the resting point moves at most the forward run plus
  // the largest scripted sideways step (5 px × swerveSpeed × 0.02 s); the camera covers the
  // fraction t = speed × frame of the gap, so the gap never exceeds step × (1 - t) / t.
  const float t = follow.speed * kFrame;
  const float forward = player.verticalMove.moveSpeed * kFrame;
  const float sideways = 5 * player.swerve.swerveSpeed * World::kFixedFrameTime;
  const float maxGap = std::hypot(forward, sideways) * (1 - t) / t;
  const float rest = offset.Magnitude();

  float leftmost = 0, rightmost = 0, widestGap = 0;
  // Sideways reversals: a jittery camera turns back and forth more often than the runner does.
  int cameraTurns = 0, runnerTurns = 0;
  float cameraWay = 0, runnerWay = 0;
  auto turned = [](float step, float& way) {
    if (std::fabs(step) < 1e-4f) return false;
    bool reversed = way != 0 && (step > 0) != (way > 0);
    way = step;
    return reversed;
  };
  Vec3 previous = camera.GetTransform().LocalPosition();
  Vec3 previousRun = runner.GetTransform().LocalPosition();
  for (int frame = 1; frame < 600; ++frame) {
    game.world.Step(kFrame);
    Vec3 cam = camera.GetTransform().LocalPosition();
    Vec3 run = runner.GetTransform().LocalPosition();
    Vec3 target = run + offset;
    // The glide turns about the parent's origin rather than sliding along a line, so its path
    // bows a little; a few per cent on the bounds cover that.
    float gap = Vec3::Distance(cam, target);
    widestGap = std::max(widestGap, gap);
    ASSERT_LE(gap, maxGap * 1.05f) << "frame " << frame;
    float distance = Vec3::Distance(cam, run);
    ASSERT_GE(distance, rest - maxGap * 1.05f) << "frame " << frame;
    ASSERT_LE(distance, rest + maxGap * 1.05f) << "frame " << frame;
    // Each frame it moves forward, stays behind its resting point and moves no further than
    // the runner can.
    ASSERT_GT(cam.z, previous.z) << "frame " << frame;
    ASSERT_LT(cam.z, target.z) << "frame " << frame;
    ASSERT_LE(Vec3::Distance(cam, previous), std::hypot(forward, sideways) * 1.05f)
        << "frame " << frame;
    cameraTurns += turned(cam.x - previous.x, cameraWay);
    runnerTurns += turned(run.x - previousRun.x, runnerWay);
    leftmost = std::min(leftmost, run.x);
    rightmost = std::max(rightmost, run.x);
    previous = cam;
    previousRun = run;
  }
  EXPECT_LE(cameraTurns, runnerTurns);
  EXPECT_GE(cameraTurns, 2);
  // The script really steered the runner both ways, to the left border, and forward 10 s.
  EXPECT_GT(rightmost, 1.0f);
  EXPECT_FLOAT_EQ(leftmost, -3.0f);
  EXPECT_NEAR(runner.GetTransform().LocalPosition().z, 600 * forward, 1e-2f);
  EXPECT_GT(widestGap, maxGap * 0.5f);  // the bound is not loose enough to pass anything
}

TEST(RunSceneTest, SoundOffSilencesMusicAndEffectsAndStaysOffAfterTheStoreIsReopened) {
  std::filesystem::path storeFile = FreshStoreFile("run-scene-sound.db");
  {
    Launch game(storeFile);
    game.world.Step(kFrame);
    game.world.Step(kFrame);
    ASSERT_TRUE(game.Sounding("relax"));
    ASSERT_TRUE(game.Sounding("wind"));
    game.Find("SoundSwitch").GetComponent<Button>()->Click();
    game.world.Step(kFrame);
    EXPECT_FALSE(game.Sounding("relax"));
    EXPECT_FALSE(game.Sounding("wind"));
    EXPECT_TRUE(game.Playing("relax"));  // muted by the mixer, still running
    EXPECT_TRUE(game.Mark("SoundSwitch", "SoundOff").ActiveSelf());
  }
  Launch again(storeFile);
  EXPECT_EQ(StoreOf(again.world).FindInt("Master"), 0);
  again.world.Step(kFrame);
  again.world.Step(kFrame);
  EXPECT_TRUE(again.Playing("relax"));  // the track restarts with the scene
  EXPECT_FALSE(again.Sounding("relax"));
  EXPECT_FALSE(again.Sounding("wind"));
  EXPECT_TRUE(again.Mark("SoundSwitch", "SoundOff").ActiveSelf());
  EXPECT_FALSE(again.Mark("SoundSwitch", "SoundOn").ActiveSelf());
  EXPECT_EQ(again.Find("SoundSwitch").GetComponent<Image>()->color, Rgba::White());
  // The vibration switch was never touched and stays on.
  EXPECT_EQ(StoreOf(again.world).FindInt("VibrationVolume"), 1);
  EXPECT_TRUE(again.Mark("VibrationSwitch", "VibrationOn").ActiveSelf());
}

}  // namespace
}  // namespace seam::test
