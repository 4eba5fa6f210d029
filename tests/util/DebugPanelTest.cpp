/*
 * Checks that the tuning panel turns two typed texts into the steering and glide speeds, and
 * applies both or neither. Tests type into the fields, call UpdateSpeeds and compare the live
 * components with the speeds they started from. The outcome is read from the status label, and
 * refusals are looked for in the log too. No frame is stepped, so each result is there as soon as
 * the call returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "movement/FollowCamera.h"
#include "movement/Player.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/scene/World.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"
#include "util/Test.h"

namespace seam::test {
namespace {

// The tuning panel wired to a runner (steering speed 5) and a camera (glide speed 1).
struct PanelWorld {
  PanelWorld() {
    SceneObject& runner = world.CreateObject("Runner");
    player = &runner.AddComponent<Player>([&](Player& p) {
      p.verticalMove.moveObject = Ref<SceneObject>(runner);
      p.swerve.moveTransform = Ref<SceneObject>(runner);
      p.swerve.swerveSpeed = 5;
    });
    SceneObject& cam = world.CreateObject("Camera");
    // The glide speed is not set here: the 1 that the tests expect to find unchanged is the
    // camera's own default.
    camera = &cam.AddComponent<FollowCamera>(
        [&](FollowCamera& c) { c.followObject = Ref<SceneObject>(runner); });
    SceneObject& ui = world.CreateObject("Panel");
    swerve = &world.CreateObject("Swerve", &ui.GetTransform()).AddComponent<InputField>();
    follow = &world.CreateObject("Follow", &ui.GetTransform()).AddComponent<InputField>();
    status = &world.CreateObject("Status", &ui.GetTransform()).AddComponent<TextLabel>();
    panel = &ui.AddComponent<Test>([&](Test& t) {
      t.player = Ref<Player>(*player);
      t.followCamera = Ref<FollowCamera>(*camera);
      t.swerveInput = Ref<InputField>(*swerve);
      t.cameraFollow = Ref<InputField>(*follow);
      t.statusText = Ref<TextLabel>(*status);
    });
  }
  void Type(const std::string& steering, const std::string& glide) {
    swerve->SetText(steering);
    follow->SetText(glide);
  }

  World world;
  Player* player = nullptr;
  FollowCamera* camera = nullptr;
  InputField* swerve = nullptr;
  InputField* follow = nullptr;
  TextLabel* status = nullptr;
  Test* panel = nullptr;
};

// Zero is a valid speed and must not be mistaken for an empty field. Both texts are exact in
// binary, so plain equality is enough.
TEST(DebugPanelTest, ZeroAndTwoPointFiveStopTheSteeringAndSetTheGlide) {
  PanelWorld w;
  w.Type("0", "2.5");
  w.panel->UpdateSpeeds();
  EXPECT_EQ(w.player->swerve.swerveSpeed, 0.0f);
  EXPECT_EQ(w.camera->speed, 2.5f);
  EXPECT_EQ(w.status->Text(), "Speeds applied");
}

TEST(DebugPanelTest, ABadTextInEitherFieldChangesNeitherSpeedAndSaysWhy) {
  struct Case {
    const char* steering;
    const char* glide;
    const char* says;
  };
  // Where the steering text is a good 3 and the glide text is bad, steering must still read 5, so
  // both texts have to be checked before either speed is written. 1e39 is well formed but above
  // the largest float, about 3.4e38, and counts as not finite. The last case expects control
  // characters to be shown escaped, which keeps the message on one line.
  const Case cases[] = {
      {"fast", "2", "Steering speed: \"fast\" is not a finite number; speeds unchanged"},
      {"3", "", "Camera speed: nothing typed; speeds unchanged"},
      {"3", "  ", "Camera speed: nothing typed; speeds unchanged"},
      {"NaN", "2", "Steering speed: \"NaN\" is not a finite number; speeds unchanged"},
      {"3", "inf", "Camera speed: \"inf\" is not a finite number; speeds unchanged"},
      {"1e39", "2", "Steering speed: \"1e39\" is not a finite number; speeds unchanged"},
      {"3", "2,5", "Camera speed: \"2,5\" is not a finite number; speeds unchanged"},
      {"3\n\x1b[2J", "1",
       "Steering speed: \"3\\n\\x1b[2J\" is not a finite number; speeds unchanged"},
  };
  for (const Case& c : cases) {
    // A new panel per case, so a speed wrongly applied by one case can't show up in the next.
    PanelWorld w;
    Log::Capture log;
    w.Type(c.steering, c.glide);
    w.panel->UpdateSpeeds();
    EXPECT_EQ(w.player->swerve.swerveSpeed, 5.0f) << c.steering << " / " << c.glide;
    EXPECT_EQ(w.camera->speed, 1.0f) << c.steering << " / " << c.glide;
    EXPECT_EQ(w.status->Text(), c.says);
    EXPECT_TRUE(log.Contains(std::string("Test panel: ") + c.says));
  }
}

TEST(DebugPanelTest, TextsAreReadInTheDeviceNumberFormat) {
  PanelWorld w;
  // The format is static and outlives this world, so it is put back right after the read;
  // otherwise later tests would parse with a decimal comma. Here the dot groups digits and the
  // comma starts the fraction: 1.250,5 reads as 1250.5.
  NumberFormat::SetDevice(NumberFormat::DecimalComma());
  w.Type("0,5", "1.250,5");
  w.panel->UpdateSpeeds();
  NumberFormat::SetDevice(NumberFormat::Invariant());
  EXPECT_EQ(w.player->swerve.swerveSpeed, 0.5f);
  EXPECT_EQ(w.camera->speed, 1250.5f);
}

TEST(DebugPanelTest, WithoutARunnerOrCameraThePanelDoesNothingAndSaysSo) {
  PanelWorld w;
  w.Type("3", "4");
  w.world.Destroy(w.camera->Owner());
  Log::Capture log;
  w.panel->UpdateSpeeds();
  EXPECT_EQ(w.player->swerve.swerveSpeed, 5.0f);
  EXPECT_EQ(w.status->Text(), "No camera to tune; speeds unchanged");
  // The camera is still gone at this point, so the message also shows that the runner is checked
  // first.
  w.panel->player = Ref<Player>();
  w.panel->UpdateSpeeds();
  EXPECT_EQ(w.status->Text(), "No runner to tune; speeds unchanged");
  // One line per refused call, two in all.
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace seam::test
