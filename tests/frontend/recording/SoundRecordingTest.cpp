// What the window's mixer really sends to the device, recorded through SDL's disk audio driver:
// a looping clip loops over its middle, and while the autopilot plays level 1 every effect the
// game plays sounds once, from the mixer's position at its event, and none adds up to clipping.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "frontend/SdlAudio.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

namespace seam {
namespace {

namespace fs = std::filesystem;
using frontend::SdlAudio;

// A device that writes every mixed frame to a file, a buffer of 1024 frames each `delayMs`: about
// five times real time, so a level's worth of sound records in seconds; at real time under the
// sanitizers, whose game steps could not keep up with that.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kBufferMs = 23;
#else
constexpr int kBufferMs = 4;
#endif
struct DiskDevice {
  explicit DiskDevice(const fs::path& root, int delayMs = kBufferMs) {
    file = fs::temp_directory_path() / ("seam-mix-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
    std::string error;
    audio = SdlAudio::Open(root, error);
    EXPECT_TRUE(audio) << error;
  }
  ~DiskDevice() {
    std::error_code ec;
    fs::remove(file, ec);
  }
  // Closes the device and returns the left channel of everything it was sent.
  std::vector<float> Close(SdlAudio* open) {
    const int channels = open->Channels();
    audio.reset();
    std::vector<float> left;
    std::ifstream in(file, std::ios::binary);
    int16_t frame[8];
    while (in.read(reinterpret_cast<char*>(frame), 2 * channels))
      left.push_back(static_cast<float>(frame[0]) / 32768.0f);
    return left;
  }
  void WaitFor(uint64_t frames) const {
    while (audio->FramesMixed() < frames)
      std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  fs::path file;
  std::unique_ptr<SdlAudio> audio;
};

std::vector<float> Left(const std::vector<float>& interleaved, int channels) {
  std::vector<float> out;
  for (size_t i = 0; i < interleaved.size(); i += static_cast<size_t>(channels))
    out.push_back(interleaved[i]);
  return out;
}

TEST(SoundRecording, ALoopingClipLoopsOverTheMiddleOfItsFile) {
  // A mono WAV at the device's rate: a lead-in of -0.5, a loop rising from 0 to 0.25, a lead-out
  // of +0.5.
  const fs::path root = fs::temp_directory_path() / ("seam-loop-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const int rate = 44100, pad = 600, loop = 4410;  // a loop of 0.1 s
  {
    std::ofstream wav(root / "loop.wav", std::ios::binary);
    const uint32_t samples = pad + loop + pad;
    auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav.write("RIFF", 4);
    u32(36 + samples * 2);
    wav.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    wav.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
      const double v = i < pad ? -0.5 : i >= pad + loop ? 0.5 : 0.25 * (i - pad) / loop;
      u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    }
  }
  DiskDevice device(root);
  ASSERT_TRUE(device.audio);
  SdlAudio& audio = *device.audio;
  VoiceRequest looping{"loop", "loop.wav", 0.1f, true, 1.0f, ""};
  const uint64_t from = audio.FramesMixed();
  ASSERT_NE(audio.Play(looping), 0u);
  const size_t period = static_cast<size_t>(audio.Rate()) / 10;
  device.WaitFor(from + period * 5);  // five times round
  std::vector<float> heard = device.Close(&audio);
  fs::remove_all(root);

  // Only the ramp sounds (never the lead-in's -0.5 or the lead-out's +0.5), and it starts over
  // every 0.1 s.
  const auto first = std::find_if(heard.begin(), heard.end(), [](float v) { return v != 0; });
  ASSERT_NE(first, heard.end());
  const size_t start = static_cast<size_t>(first - heard.begin());
  ASSERT_GT(heard.size(), start + 4 * period);
  for (size_t i = start; i < start + 4 * period; ++i) {
    ASSERT_GE(heard[i], -0.01f) << "frame " << i - start;
    ASSERT_LE(heard[i], 0.26f) << "frame " << i - start;
  }
  for (size_t k = 1; k < 4; ++k) {
    EXPECT_NEAR(heard[start + k * period + period / 2], heard[start + period / 2], 0.01f);
    EXPECT_LT(heard[start + k * period + 2], 0.02f) << "the loop starts over at " << k;
  }
}

// Passes effects to the window's mixer and notes where the mixer was when each was asked for;
// music (a looping voice) stays out, so the recording holds the effects alone.
class NotedPlays : public AudioBackend {
 public:
  struct Noted {
    std::string path;
    uint64_t mixed;  // frames the mixer had produced when the game asked
    float volume;
    uint64_t gameFrame;
    VoiceId voice;
    uint64_t stopped = UINT64_MAX;  // where the mixer was when the game stopped it
  };
  NotedPlays(SdlAudio& audio, const uint64_t& frame) : audio_(audio), frame_(frame) {}
  VoiceId Play(const VoiceRequest& request) override {
    if (request.loop) return 0;
    const uint64_t at = audio_.FramesMixed();
    const VoiceId voice = audio_.Play(request);
    if (voice) plays.push_back({request.path, at, request.volume, frame_, voice});
    return voice;
  }
  void Stop(VoiceId voice) override {
    for (Noted& p : plays) {
      if (p.voice == voice && p.stopped == UINT64_MAX && audio_.IsPlaying(voice))
        p.stopped = audio_.FramesMixed();
    }
    audio_.Stop(voice);
  }
  void SetVolume(VoiceId voice, float volume) override { audio_.SetVolume(voice, volume); }
  bool IsPlaying(VoiceId voice) const override { return audio_.IsPlaying(voice); }
  std::vector<Noted> plays;

 private:
  SdlAudio& audio_;
  const uint64_t& frame_;
};

TEST(SoundRecording, EveryEffectOfLevelOneSoundsOnceWithinTwoFramesOfItsEvent) {
  const fs::path content = DiskContentFiles::DefaultRoot();
  DiskDevice device(content);
  ASSERT_TRUE(device.audio);
  SdlAudio& audio = *device.audio;
  const int rate = audio.Rate();
  const uint64_t frameFrames = static_cast<uint64_t>(rate) / 60;

  auto script = std::make_shared<ScriptedInput>();
  GameSession session(content, std::make_shared<MemoryStore>(), 0x5EA111E, script);
  Autopilot pilot(session.GetWorld(), script);
  uint64_t frame = 0;
  auto owned = std::make_unique<NotedPlays>(audio, frame);
  NotedPlays& noted = *owned;
  session.GetWorld().GetSystem<AudioSystem>().SetBackend(std::move(owned));
  // The game follows the mixer's clock: frame f is stepped once the mixer has produced f
  // frames' worth of sound, as the window's real-time loop would.
  while (session.Finished().empty() && frame < 60 * 120) {
    device.WaitFor(frame * frameFrames);
    pilot.BeforeFrame();
    session.Step();
    ++frame;
  }
  ASSERT_FALSE(session.Finished().empty()) << "the autopilot did not finish level 1";
  device.WaitFor(frame * frameFrames + static_cast<uint64_t>(rate) * 3);  // the last tails
  std::map<std::string, std::vector<float>> clips;
  for (const auto& p : noted.plays) {
    if (!clips.count(p.path)) clips[p.path] = Left(audio.Decoded(p.path), audio.Channels());
  }
  const std::vector<NotedPlays::Noted> plays = noted.plays;
  session.GetWorld().GetSystem<AudioSystem>().SetBackend(nullptr);  // ends `noted`
  const std::vector<float> heard = device.Close(&audio);

  std::set<std::string> played;
  for (const auto& p : plays) played.insert(fs::path(p.path).stem().string());
  for (const char* effect : {"coin", "tick", "collect", "gate_color", "sparkle", "confetti_pop",
                             "win", "stars", "click", "payout", "ad_close"})
    EXPECT_TRUE(played.count(effect)) << effect << " was never played on level 1";

  // Each effect is found in the recording by matching its opening 1024 frames (normalised cross
  // correlation, so a rising tone does not match a few periods late) within 100 ms of
  // where the mixer was at its event; its onset (the first frame at a twentieth of its peak) must
  // follow that position by at most two frames of the game.
  std::vector<float> model(heard.size(), 0.0f);
  for (const auto& p : plays) {
    const std::vector<float>& clip = clips[p.path];
    ASSERT_FALSE(clip.empty()) << p.path;
    const size_t span = std::min<size_t>(1024, clip.size());
    const int64_t from = static_cast<int64_t>(p.mixed) - rate / 10;
    const int64_t to = static_cast<int64_t>(p.mixed) + rate / 10;
    double best = -1e30;
    int64_t lag = -1;
    for (int64_t at = std::max<int64_t>(0, from); at <= to; ++at) {
      if (static_cast<size_t>(at) + span > heard.size()) break;
      double sum = 0, power = 1e-12;
      for (size_t k = 0; k < span; ++k) {
        const double v = heard[static_cast<size_t>(at) + k];
        sum += v * clip[k];
        power += v * v;
      }
      if (sum / std::sqrt(power) > best) best = sum / std::sqrt(power), lag = at;
    }
    ASSERT_GE(lag, 0) << p.path;
    float peak = 0;
    for (float v : clip) peak = std::max(peak, std::fabs(v));
    size_t audible = 0;
    while (audible < clip.size() && std::fabs(clip[audible]) < peak / 20) ++audible;
    const int64_t onset = lag + static_cast<int64_t>(audible) - static_cast<int64_t>(p.mixed);
    // The mixer's count and where a voice starts agree to a device buffer (1024 frames).
    EXPECT_GE(onset, -1024) << p.path << " at game frame " << p.gameFrame;
    EXPECT_LE(onset, static_cast<int64_t>(2 * frameFrames))
        << p.path << " at game frame " << p.gameFrame << " sounds " << onset << " frames late";
    // A source that plays again cuts its last voice short, at the mixer's next buffer.
    const float gain = std::lround(std::clamp(p.volume, 0.0f, 1.0f) * 128) / 128.0f;
    const uint64_t start = static_cast<uint64_t>(lag);
    const size_t end = std::min<uint64_t>(
        {clip.size(), model.size() - start,
         p.stopped == UINT64_MAX ? UINT64_MAX : (p.stopped > start ? p.stopped - start : 0)});
    for (size_t k = 0; k < end; ++k) model[static_cast<size_t>(lag) + k] += gain * clip[k];
  }
  // Effects that meet never add up past full scale (two gates entered at once, say).
  EXPECT_EQ(
      std::count_if(heard.begin(), heard.end(), [](float v) { return std::fabs(v) >= 0.9999f; }),
      0);
  // What was heard is those effects and nothing else: the recording less the effects, placed
  // where they were found, leaves next to nothing (a second play or a stray sound would stay).
  double energy = 0, left = 0;
  for (size_t i = 0; i < heard.size(); ++i) {
    const double d = heard[i] - std::clamp(model[i], -1.0f, 32767.0f / 32768);
    energy += static_cast<double>(heard[i]) * heard[i];
    left += d * d;
  }
  ASSERT_GT(energy, 0);
  EXPECT_LT(left / energy, 1e-3) << plays.size() << " effects";
}

}  // namespace
}  // namespace seam
