#pragma once
// Sound through SDL2_mixer: an AudioBackend whose voices are mixer channels. Clips are MP3, WAV
// or OGG files under content/, decoded once and kept. A looping voice loops over its clip's
// loop (LoopWindowOf: the middle lengthSeconds of a file with a lead-in and lead-out). A clip that
// cannot be read is reported once and stays silent; without a sound device the world keeps its
// recording backend.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace seam::frontend {

class SdlAudio : public AudioBackend {
 public:
  // Null, with the reason, when no sound device can be opened.
  static std::unique_ptr<SdlAudio> Open(std::filesystem::path contentRoot, std::string& error);
  ~SdlAudio() override;

  VoiceId Play(const VoiceRequest& request) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  // The level a playing voice is mixed at now (0..1), -1 when it is not playing.
  float LevelOf(VoiceId voice) const;

  // The device's frames per second and channels; a clip is decoded into this format.
  int Rate() const { return deviceRate_; }
  int Channels() const { return deviceChannels_; }
  // A clip decoded as the mixer plays it (interleaved, -1..1); empty when it cannot be read.
  std::vector<float> Decoded(const std::string& path);
  // Frames the mixer has produced since it opened: a voice started now sounds from about here
  // (the next buffer the device asks for).
  uint64_t FramesMixed() const { return mixedFrames_.load(); }

 private:
  explicit SdlAudio(std::filesystem::path root) : root_(std::move(root)) {}
  Mix_Chunk* Clip(const std::string& path);
  Mix_Chunk* LoopOf(const std::string& path, float lengthSeconds);
  int ChannelOf(VoiceId voice) const;
  static void CountMixed(void* self, uint8_t* stream, int bytes);

  std::filesystem::path root_;
  int deviceRate_ = 44100, deviceChannels_ = 2;
  std::atomic<uint64_t> mixedFrames_{0};
  std::map<std::string, Mix_Chunk*> clips_;
  std::map<std::string, Mix_Chunk*> loops_;  // views into clips_' samples
  std::set<std::string> failed_;
  std::vector<VoiceId> channels_;  // the voice each channel plays, 0 for none
  VoiceId next_ = 0;
};

}  // namespace seam::frontend
