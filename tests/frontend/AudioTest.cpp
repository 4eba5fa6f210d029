/*
 * Runs the SDL sound backend on a dummy device, first behind a world's AudioSource and then
 * directly with voice requests. Each test writes its own clip folder, opens the backend on it and
 * reads back which voices play and how loudly. Voice 0 means that nothing was started. The folder
 * is declared first in each test, so it is deleted after the backend that reads from it.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "frontend/SdlAudio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace seam::test {
namespace {

namespace fs = std::filesystem;

// A folder with a short tone as WAV and a file that only pretends to be one.
struct SoundFolder {
  SoundFolder() {
    // The process id keeps parallel test processes apart. Within one process the path repeats, so
    // one SoundFolder must be gone before the next is made.
    root = fs::temp_directory_path() / ("seam-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds");
    std::ofstream wav(root / "sounds/tone.wav", std::ios::binary);
    const int rate = 22050, samples = rate / 4;  // a quarter of a second
    // Integers are written in the machine's byte order, which matches WAV's little-endian fields
    // on little-endian hosts.
    auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav.write("RIFF", 4);
    // Counts what follows this field: 22050 / 4 = 5512 samples make 11024 bytes, plus 36 of
    // header, so 11060.
    u32(36 + samples * 2);
    wav.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.write("data", 4);
    u32(samples * 2);
    for (int i = 0; i < samples; ++i)
      u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.12))));
    std::ofstream(root / "sounds/fake.ogg") << "not a sound at all";
  }
  ~SoundFolder() {
    // With an error code, remove_all reports a file system failure there instead of throwing from
    // a destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

std::unique_ptr<frontend::SdlAudio> OpenAudio(const fs::path& root) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that needs no sound card
  std::string error;
  auto audio = frontend::SdlAudio::Open(root, error);
  // ASSERT_TRUE cannot be used in a function that returns a value, so callers assert on the
  // pointer themselves.
  EXPECT_TRUE(audio) << error;
  return audio;
}

TEST(Audio, SourcesPlayThroughTheMixerAtTheirGroupsLevelAndStop) {
  SoundFolder folder;
  World world;
  auto owned = OpenAudio(folder.root);
  ASSERT_TRUE(owned);
  // Taken before the move empties owned; it is valid as long as the world keeps this backend.
  frontend::SdlAudio& audio = *owned;
  world.GetSystem<AudioSystem>().SetBackend(std::move(owned));

  auto mixer = std::make_shared<AudioMixer>();
  mixer->name = "Effects";
  mixer->exposedParameters = {{"Volume", 0}};
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->path = "sounds/tone.wav";
  SceneObject& o = world.CreateObject("Speaker");
  AudioSource& source = o.AddComponent<AudioSource>([&](AudioSource& s) {
    s.clip = clip;
    s.loop = true;
    s.volume = 0.5f;
    s.output = mixer;
  });
  source.Play();
  world.Step(1.0f / 60);
  ASSERT_TRUE(source.IsPlaying());
  VoiceId voice = world.GetSystem<AudioSystem>().Backend().Play({});  // no clip: no voice
  EXPECT_EQ(voice, 0u);

  // The voice the source holds is mixed at its volume times the group's gain.
  auto level = [&] {
    // The source's voice id is not known here, so the first playing id is taken; only one source
    // plays. The result -1 means silence, which the last check relies on.
    for (VoiceId v = 1; v < 10; ++v) {
      if (audio.IsPlaying(v)) return audio.LevelOf(v);
    }
    return -1.0f;
  };
  EXPECT_NEAR(level(), 0.5f, 0.01f);
  // Read as decibels, -80 is a gain of 10^(-80/20) = 0.0001, so 0.5 falls to 0.00005, inside the
  // tolerance.
  mixer->SetFloat("Volume", -80);  // the sound switch's mute
  world.Step(1.0f / 60);
  EXPECT_NEAR(level(), 0.0f, 0.01f);
  mixer->SetFloat("Volume", 0);
  world.Step(1.0f / 60);
  EXPECT_NEAR(level(), 0.5f, 0.01f);

  o.SetActive(false);  // a hidden source stops
  // No step comes first: hiding the object must stop the voice at once.
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_LT(level(), 0);
}

TEST(Audio, AClipThatDoesNotLoopEndsByItself) {
  SoundFolder folder;
  auto audio = OpenAudio(folder.root);
  ASSERT_TRUE(audio);
  VoiceRequest r;
  r.clipName = "tone";
  r.path = "sounds/tone.wav";
  VoiceId v = audio->Play(r);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(audio->IsPlaying(v));
  // Waits in real time, because no world is stepped here to move the sound on.
  for (int i = 0; i < 200 && audio->IsPlaying(v); ++i) SDL_Delay(10);
  EXPECT_FALSE(audio->IsPlaying(v));  // a quarter second of sound is over within two
}

TEST(Audio, UnreadableClipsStaySilentAndAreNamedOnce) {
  SoundFolder folder;
  auto audio = OpenAudio(folder.root);
  ASSERT_TRUE(audio);
  Log::Capture log;
  for (const char* path : {"sounds/fake.ogg", "sounds/missing.wav"}) {
    VoiceRequest r;
    r.path = path;
    EXPECT_EQ(audio->Play(r), 0u) << path;
    // The second try must fail just the same but add no log line.
    EXPECT_EQ(audio->Play(r), 0u) << path;
    int named = 0;
    for (const std::string& line : log.Lines()) named += line.find(path) != std::string::npos;
    EXPECT_EQ(named, 1) << path;
  }
}

}  // namespace
}  // namespace seam::test
