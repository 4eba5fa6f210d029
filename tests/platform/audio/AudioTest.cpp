/*
 * Audio sources are driven here through a stepped world, and the outcome is read from the
 * recording backend, which keeps a list of events and a list of current voices. A test calls Play
 * or Stop, or changes a source or its mixer, then steps the world so that time passes and levels
 * are sent on. The mixer tests need no world: they set exposed parameters and read back values or
 * the resulting gain. The last test builds a source through type information, copies its object
 * and plays the copy through event bindings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

using Kind = AudioEvent::Kind;

// The path is derived from the name: "relax" gives "audio/relax.ogg". Length is in seconds, and
// the tests depend on it for when a clip ends.
std::shared_ptr<AudioClip> Clip(const char* name, float length) {
  return std::make_shared<AudioClip>(
      AudioClip{name, std::string("audio/") + name + ".ogg", length});
}

std::shared_ptr<AudioMixer> Mixer() {
  auto m = std::make_shared<AudioMixer>();
  m->name = "Master";
  // Volume is in decibels, so its default of 0 leaves the level as it is. Pitch starts at 1, which
  // is the value ClearFloat must bring back.
  m->exposedParameters = {{"Volume", 0}, {"Pitch", 1}};
  return m;
}

// Gives each test a fresh world holding one source with a clip of one second. The world owns the
// source; the pointer is only borrowed and must not be used once its object is destroyed.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    source = &world.CreateObject("music").AddComponent<AudioSource>(
        [](AudioSource& s) { s.clip = Clip("relax", 1.0f); });
  }
  RecordingAudioBackend& Recorded() { return *world.GetSystem<AudioSystem>().Recording(); }
  void Run(float seconds) {
    // Rounding keeps a float product just under a whole number from losing a step: Run(0.6f) makes
    // six steps of 0.1 s.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 10)); ++i) world.Step(0.1f);
  }
  World world;
  AudioSource* source = nullptr;
};

// A long session plays thousands of sounds; the record keeps only the latest of them.
TEST_F(AudioTest, TheRecordKeepsTheLatestEventsWithinItsLimit) {
  RecordingAudioBackend& backend = Recorded();
  const size_t limit = RecordingAudioBackend::kEventLimit;
  VoiceId last = 0;
  // Each round adds at least a Play and an End, so ten times the limit in rounds overruns the
  // record many times over.
  for (size_t i = 0; i < limit * 10; ++i) {
    last = backend.Play({"tick", "audio/tick.ogg", 0.01f, false, 1, ""});
    // The 0.02 s update outlasts the 0.01 s clip, so the voice ends in its own round and none is
    // left sounding after the loop.
    backend.Update(0.02f);
    ASSERT_LE(backend.Events().size(), limit);
  }
  // The record may drop old events in bulk, but at least half the limit has to remain.
  ASSERT_GE(backend.Events().size(), limit / 2);
  EXPECT_EQ(backend.Events().back().kind, Kind::End);
  EXPECT_EQ(backend.Events().back().voice, last);
  EXPECT_TRUE(backend.Voices().empty());
}

TEST_F(AudioTest, PlayStartsFromTheBeginningAndAClipThatDoesNotLoopEnds) {
  source->Play();
  Run(0.6f);
  ASSERT_TRUE(source->IsPlaying());
  source->Play();  // restarts: a full second from here
  // This is 1.2 s after the first Play but only 0.6 s after the second, so a source that had not
  // restarted would be silent by now.
  Run(0.6f);
  EXPECT_TRUE(source->IsPlaying());
  // Now 1.1 s have passed since the restart, beyond the clip's one second.
  Run(0.5f);
  EXPECT_FALSE(source->IsPlaying());

  std::vector<Kind> kinds;
  for (const AudioEvent& e : Recorded().Events()) kinds.push_back(e.kind);
  // Restarting a playing source is recorded as a Stop and a new Play, while running out is an End,
  // so the two ways to finish can be told apart.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Play, Kind::Stop, Kind::Play, Kind::End}));
  EXPECT_EQ(Recorded().Events().front().clipName, "relax");
}

TEST_F(AudioTest, LoopKeepsPlayingThroughPausedTimeUntilStopped) {
  source->loop = true;
  source->Play();
  world.SetTimeScale(0);  // audio follows real time, not game time
  // Three seconds is three times the clip's length, so only looping can explain that it still
  // plays.
  Run(3);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(Recorded().IsSounding("relax"));
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Recorded().Voices().empty());
}

TEST_F(AudioTest, SourceThatIsNotActiveCannotPlayAndStopsWhenHiddenOrDestroyed) {
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  source->SetEnabled(true);
  source->Play();
  // Here the component itself stays enabled; switching off the object that holds it must be enough
  // to stop the voice.
  source->Owner().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Recorded().Voices().empty());

  // Set while the object is inactive, so that the activation on the next line starts the sound
  // without a call to Play.
  source->playOnEnable = true;
  source->Owner().SetActive(true);
  EXPECT_TRUE(source->IsPlaying());
  world.Destroy(source->Owner());
  // Asked of the backend and not of the source, since the source goes with its object.
  EXPECT_TRUE(Recorded().Voices().empty());

  // A source without a clip accepts Play and simply stays silent.
  AudioSource& silent = world.CreateObject("noClip").AddComponent<AudioSource>();
  silent.Play();
  EXPECT_FALSE(silent.IsPlaying());
}

TEST_F(AudioTest, LevelFollowsVolumeAndMixerEveryFrame) {
  source->loop = true;
  source->volume = 0.5f;
  source->output = Mixer();
  source->Play();
  ASSERT_EQ(Recorded().Voices().size(), 1u);
  // The level sent is the source's volume times the mixer's gain: 0.5 times 1 at 0 dB.
  EXPECT_FLOAT_EQ(Recorded().Voices()[0].request.volume, 0.5f);
  EXPECT_EQ(Recorded().Voices()[0].request.mixerName, "Master");

  // Muting the group silences what plays through it without stopping it.
  ASSERT_TRUE(source->output->SetFloat("Volume", -std::numeric_limits<float>::infinity()));
  world.Step(0.1f);
  EXPECT_TRUE(source->IsPlaying());
  // The voice is still in the list, as the next line reads it, but at volume 0 it does not count
  // as sounding.
  EXPECT_FALSE(Recorded().IsSounding("relax"));
  EXPECT_EQ(Recorded().Voices()[0].request.volume, 0.f);

  source->output->SetFloat("Volume", 0);
  source->volume = 3;  // kept within 0..1
  world.Step(0.1f);
  EXPECT_FLOAT_EQ(Recorded().Voices()[0].request.volume, 1.f);
  // Counted after the step that sent the new level, so that change is not mistaken for a repeated
  // one.
  size_t events = Recorded().Events().size();
  world.Step(0.1f);  // nothing changed: nothing sent
  EXPECT_EQ(Recorded().Events().size(), events);
}

TEST_F(AudioTest, ReplacingTheBackendStopsVoicesOnTheOldOne) {
  source->loop = true;
  source->Play();
  auto fresh = std::make_unique<RecordingAudioBackend>();
  // Taken before the move below, which leaves the unique_ptr empty; the system owns the backend
  // from then on.
  RecordingAudioBackend* next = fresh.get();
  AudioSystem& system = world.GetSystem<AudioSystem>();
  system.SetBackend(std::move(fresh));
  // The clip loops, so it cannot have run out: the swap itself ended it.
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(system.Recording(), next);
  source->Play();
  EXPECT_EQ(next->Voices().size(), 1u);
}

TEST(AudioMixerTest, OnlyExposedParametersCanBeSetReadAndCleared) {
  auto mixer = Mixer();
  // Starts at a value that differs from the default, so the first read has to write it.
  float value = -1;
  EXPECT_TRUE(mixer->GetFloat("Pitch", value));
  EXPECT_EQ(value, 1.f);
  EXPECT_TRUE(mixer->SetFloat("Pitch", 1.5f));
  EXPECT_TRUE(mixer->GetFloat("Pitch", value));
  EXPECT_EQ(value, 1.5f);
  // Clearing removes the override, not the parameter, so the read that follows succeeds and gives
  // the default of 1.
  EXPECT_TRUE(mixer->ClearFloat("Pitch"));
  EXPECT_TRUE(mixer->GetFloat("Pitch", value));
  EXPECT_EQ(value, 1.f);

  EXPECT_FALSE(mixer->SetFloat("volume", 0));  // names are exact
  EXPECT_FALSE(mixer->GetFloat("Reverb", value));
  EXPECT_EQ(value, 1.f);  // untouched on failure
  // NaN is refused even for a parameter that is exposed.
  EXPECT_FALSE(mixer->SetFloat("Pitch", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(mixer->ClearFloat("Reverb"));
}

TEST(AudioMixerTest, VolumeDecibelsGiveLinearGain) {
  const float inf = std::numeric_limits<float>::infinity();
  // Gain is 10 to the power dB / 20: -20 dB gives 0.1 and 6.0206 dB gives 2. At 40 dB that would
  // be 100, but the gain is capped at 10.
  const std::pair<float, float> cases[] = {{0, 1}, {-20, 0.1f}, {-inf, 0}, {6.0206f, 2}, {40, 10}};
  auto mixer = Mixer();
  for (auto [db, gain] : cases) {
    mixer->SetFloat("Volume", db);
    EXPECT_NEAR(mixer->Gain(), gain, 1e-4f) << db << " dB";
  }
  AudioMixer plain;  // no exposed volume: unchanged
  EXPECT_EQ(plain.Gain(), 1.f);
}

TEST(AudioRegistryTest, SceneDataBuildsSourcesAndCopiesShareTheirAssets) {
  const TypeInfo* type = TypeRegistry::Global().Find("AudioSource");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindField("clip"), nullptr);
  EXPECT_EQ(type->FindField("clip")->type->kind, FieldKind::Asset);
  // An asset field names the type it accepts, and this must be the very entry the registry holds,
  // hence the comparison of pointers.
  EXPECT_EQ(type->FindField("clip")->type->Target(), TypeRegistry::Global().Find("AudioClip"));
  EXPECT_EQ(type->FindField("output")->type->Target(), TypeRegistry::Global().Find("AudioMixer"));
  const TypeInfo* mixerType = TypeRegistry::Global().Find("AudioMixer");
  ASSERT_NE(mixerType, nullptr);
  EXPECT_EQ(mixerType->FindField("exposedParameters")->type->kind, FieldKind::List);

  World world;
  SceneObject& original = world.CreateObject("sfx");
  auto mixer = Mixer();
  original.AddComponent<AudioSource>([&](AudioSource& s) {
    s.clip = Clip("coin", 0.5f);
    s.output = mixer;
    s.loop = true;
    s.volume = 0.25f;
  });
  SceneObject& copy = world.Instantiate(original);
  AudioSource& source = *copy.GetComponent<AudioSource>();
  // The same clip object is expected, not an equal one: copying a scene object copies its
  // references to assets and not the assets.
  EXPECT_EQ(source.clip, original.GetComponent<AudioSource>()->clip);
  EXPECT_EQ(source.output, mixer);
  EXPECT_TRUE(source.loop);
  EXPECT_FLOAT_EQ(source.volume, 0.25f);

  // A button's binding plays and stops it by its registered names.
  SceneEvent<> play, stop;
  // The target is the copy's source and the method is looked up by its name, so renaming the
  // registered "Play" or "Stop" would break such bindings.
  play.AddBinding({Ref<Object>(&source), type->FindMethod("Play"), Argument::None()});
  stop.AddBinding({Ref<Object>(&source), type->FindMethod("Stop"), Argument::None()});
  play.Invoke();
  EXPECT_TRUE(source.IsPlaying());
  stop.Invoke();
  EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace seam
