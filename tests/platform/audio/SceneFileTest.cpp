/*
 * Loads a scene from fixture files and checks that its sources, clips, mixer and button bindings
 * work together as the data says. The theme starts with the scene, and a click on the button plays
 * a second, short clip. Both go through one mixer, whose gain scales the level that the recording
 * backend sees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/FixtureContent.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"

namespace seam {
namespace {

class AudioSceneFile : public ::testing::Test {
 protected:
  RecordingAudioBackend& Recorded() { return *scene.world.GetSystem<AudioSystem>().Recording(); }
  // Gives the first voice playing the clip, or null if there is none. The pointer leads into the
  // backend's own list, so look the voice up again after stepping.
  const RecordingAudioBackend::Voice* VoiceOf(const std::string& clip) {
    for (const auto& v : Recorded().Voices()) {
      if (v.request.clipName == clip) return &v;
    }
    return nullptr;
  }
  FixtureScene scene{"scenes/audio.json"};
};

// -6 dB on the mixer file's volume parameter.
const float kEffectsGain = std::pow(10.f, -6.f / 20.f);

TEST_F(AudioSceneFile, ThemePlaysOnLoadThroughTheMixerFile) {
  const auto* theme = VoiceOf("theme");
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->request.loop);
  EXPECT_EQ(theme->request.path, "sounds/theme.ogg");
  EXPECT_EQ(theme->request.mixerName, "Effects");
  EXPECT_NEAR(theme->request.volume, kEffectsGain, 1e-4f);
  EXPECT_EQ(VoiceOf("click"), nullptr);
}

TEST_F(AudioSceneFile, AButtonBindingPlaysTheClickWhichEndsAfterItsLength) {
  scene.Get<Button>("Sound Button").Click();
  const auto* click = VoiceOf("click");
  ASSERT_NE(click, nullptr);
  EXPECT_FALSE(click->request.loop);
  // The source's volume of 0.8 times the mixer's gain of about 0.501 gives about 0.401.
  EXPECT_NEAR(click->request.volume, 0.8f * kEffectsGain, 1e-4f);
  EXPECT_FALSE(scene.Get<AudioSource>("Silent").IsPlaying());  // no clip, nothing to hear
  // These are the theme and the click. The source without a clip adds no voice.
  EXPECT_EQ(Recorded().Voices().size(), 2u);

  scene.Frames(20, 0.02f);  // 0.4 s against the clip's 0.25 s
  EXPECT_EQ(VoiceOf("click"), nullptr);
  EXPECT_FALSE(scene.Get<AudioSource>("Click Sound").IsPlaying());
  EXPECT_TRUE(Recorded().IsSounding("theme"));
}

TEST_F(AudioSceneFile, SourcesNamingOneMixerFileShareIt) {
  auto& click = scene.Get<AudioSource>("Click Sound");
  auto& theme = scene.Get<AudioSource>("Theme");
  ASSERT_NE(click.output, nullptr);
  EXPECT_EQ(click.output, theme.output);
  // Set through the click's source but checked on the theme, which only works if both hold the
  // same mixer object.
  ASSERT_TRUE(click.output->SetFloat("Volume", -INFINITY));
  // The new level reaches the backend with the next frame.
  scene.world.Step(0.02f);
  EXPECT_FALSE(Recorded().IsSounding("theme"));
  EXPECT_TRUE(theme.IsPlaying());
}

}  // namespace
}  // namespace seam
