/*
 * Drives the sound and vibration switches through a small world built in code, checking the store
 * entry, the on/off look and the mixer volume against each other. Each test builds a SwitchWorld,
 * may seed its store, and steps a frame so the switch applies the stored state; clicks then flip
 * it. Sound tests also follow a looping source through the recording backend, where a muted source
 * still counts as playing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "settings/AudioSwitch.h"
#include "settings/VibrationSwitch.h"

namespace seam::test {
namespace {

// Must differ from white, the off colour, or the background check could not tell the two looks
// apart.
const Rgba kOpen{0.2f, 0.8f, 0.4f, 1};

// One switch with its button, background and on/off marks, and a looping source that plays
// through the "Effects" mixer the sound switch controls.
template <class S>
struct SwitchWorld {
  // Building the world applies no stored state yet: the first Frame() does, so a test seeds the
  // store between the two.
  explicit SwitchWorld(bool withButton = true) {
    mixer->name = "Effects";
    mixer->exposedParameters.push_back({AudioMixer::kVolume, 0});
    SceneObject& root = world.CreateObject("Switch");
    onMark = &world.CreateObject("On", &root.GetTransform());
    offMark = &world.CreateObject("Off", &root.GetTransform());
    background = &world.CreateObject("Background", &root.GetTransform()).AddComponent<Image>();
    if (withButton) button = &root.AddComponent<Button>();
    SceneObject& music = world.CreateObject("Music");
    source = &music.AddComponent<AudioSource>([&](AudioSource& s) {
      s.clip = std::make_shared<AudioClip>(AudioClip{"theme", "", 30});
      s.loop = true;
      s.output = mixer;
    });
    sw = &root.AddComponent<S>([&](S& s) {
      // Null when the world was built without a button.
      s.button = Ref<Button>(button);
      s.background = Ref<Image>(*background);
      s.on = Ref<SceneObject>(*onMark);
      s.off = Ref<SceneObject>(*offMark);
      s.openColor = kOpen;
      // Resolved at compile time, so a switch type without an audioGroup field still compiles; the
      // mixer then stays unconnected to it.
      if constexpr (std::is_same_v<S, AudioSwitch>) s.audioGroup = mixer;
    });
  }
  KeyValueStore& Store() { return StoreOf(world); }
  void Frame() { world.Step(1.0f / 60); }
  // Not the opposite of ShowsOff: with both marks visible, or a mark and colour that disagree,
  // both return false. Tests of either state can therefore check the two.
  bool ShowsOn() const {
    return onMark->ActiveSelf() && !offMark->ActiveSelf() && background->color == kOpen;
  }
  bool ShowsOff() const {
    return !onMark->ActiveSelf() && offMark->ActiveSelf() && background->color == Rgba::White();
  }
  float MixerDb() const {
    // A failed read fails the test but still returns this 0, since EXPECT does not leave the
    // function.
    float db = 0;
    EXPECT_TRUE(mixer->GetFloat(AudioMixer::kVolume, db));
    return db;
  }
  bool MusicSounds() { return world.GetSystem<AudioSystem>().Recording()->IsSounding("theme"); }

  World world;
  std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
  SceneObject* onMark = nullptr;
  SceneObject* offMark = nullptr;
  Image* background = nullptr;
  Button* button = nullptr;
  AudioSource* source = nullptr;
  S* sw = nullptr;
};

TEST(SwitchTest, FirstLaunchStoresOneShowsOnAndLeavesTheMixerAtZeroDecibels) {
  SwitchWorld<AudioSwitch> w;
  // Starts away from 0 dB, so the final 0 can only come from the switch setting it.
  w.mixer->SetFloat(AudioMixer::kVolume, -12);
  w.Frame();
  EXPECT_EQ(w.Store().FindInt("Effects"), 1);
  EXPECT_TRUE(w.ShowsOn());
  EXPECT_EQ(w.MixerDb(), 0.0f);
}

TEST(SwitchTest, SoundOffSilencesEverySourceOfTheMixerFromTheNextFrameAndOnRestoresIt) {
  SwitchWorld<AudioSwitch> w;
  w.Frame();
  w.source->Play();
  w.Frame();
  ASSERT_TRUE(w.MusicSounds());

  w.button->Click();
  EXPECT_EQ(w.Store().FindInt("Effects"), 0);
  EXPECT_TRUE(w.ShowsOff());
  // Minus infinity decibels is a linear gain of zero. Store, look and mixer change within the
  // click itself; the recorded sound follows on the next frame.
  EXPECT_EQ(w.MixerDb(), -INFINITY);
  w.Frame();
  EXPECT_FALSE(w.MusicSounds());
  EXPECT_TRUE(w.source->IsPlaying());  // muted, not stopped

  w.button->Click();
  EXPECT_EQ(w.Store().FindInt("Effects"), 1);
  EXPECT_TRUE(w.ShowsOn());
  w.Frame();
  EXPECT_TRUE(w.MusicSounds());
}

TEST(SwitchTest, StoredStateIsAppliedAtStartAndOnlyOneIsOn) {
  struct Case {
    const char* what;
    void (*store)(KeyValueStore&);
    bool on;
  };
  const Case cases[] = {
      {"1", [](KeyValueStore& s) { s.SetInt("Effects", 1); }, true},
      {"0", [](KeyValueStore& s) { s.SetInt("Effects", 0); }, false},
      {"2", [](KeyValueStore& s) { s.SetInt("Effects", 2); }, false},
      {"-1", [](KeyValueStore& s) { s.SetInt("Effects", -1); }, false},
      {"a text", [](KeyValueStore& s) { s.SetString("Effects", "1"); }, false},
  };
  // A stored 2, for example, shows off, mutes the mixer and is rewritten as 0, so the click stores
  // 1. The text "1" is no integer entry and ends the same way.
  for (const Case& c : cases) {
    SwitchWorld<AudioSwitch> w;
    c.store(w.Store());
    w.Frame();
    EXPECT_EQ(w.ShowsOn(), c.on) << c.what;
    EXPECT_EQ(w.ShowsOff(), !c.on) << c.what;
    EXPECT_EQ(w.MixerDb(), c.on ? 0.0f : -INFINITY) << c.what;
    // Anything but on is rewritten as a plain 0, and the next click switches on.
    EXPECT_EQ(w.Store().FindInt("Effects"), c.on ? 1 : 0) << c.what;
    w.button->Click();
    EXPECT_EQ(w.Store().FindInt("Effects"), c.on ? 0 : 1) << c.what;
  }
}

TEST(SwitchTest, ClickFollowsTheStoreNotTheScreen) {
  SwitchWorld<AudioSwitch> w;
  w.Frame();
  ASSERT_TRUE(w.ShowsOn());
  w.Store().SetInt("Effects", 0);  // another writer turned it off behind the switch's back
  // The store's 0 flips to 1 while the look stays on; toggling from the screen would have ended at
  // off.
  w.button->Click();
  EXPECT_TRUE(w.ShowsOn());
  EXPECT_EQ(w.Store().FindInt("Effects"), 1);
}

TEST(SwitchTest, ASwitchWithoutAButtonStillShowsAndAppliesItsState) {
  SwitchWorld<AudioSwitch> w(false);
  w.Store().SetInt("Effects", 0);
  w.Frame();
  EXPECT_TRUE(w.ShowsOff());
  EXPECT_EQ(w.MixerDb(), -INFINITY);
}

TEST(SwitchTest, VibrationChangesOnlyItsEntryItsLookAndItsLogLine) {
  SwitchWorld<VibrationSwitch> w;
  // Capturing starts before the first frame because applying the state at start already logs one
  // line; the click adds the second.
  Log::Capture log;
  w.Frame();
  EXPECT_EQ(w.Store().FindInt("VibrationVolume"), 1);
  EXPECT_TRUE(w.ShowsOn());
  w.button->Click();
  EXPECT_EQ(w.Store().FindInt("VibrationVolume"), 0);
  EXPECT_TRUE(w.ShowsOff());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Vibration Volume", "Vibration Volume"}));
  EXPECT_FALSE(w.Store().HasKey("Effects"));
  EXPECT_EQ(w.MixerDb(), 0.0f);
}

}  // namespace
}  // namespace seam::test
