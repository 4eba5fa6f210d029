#pragma once
// Sound through SDL2_mixer: an AudioBackend whose voices are mixer channels. Clips are WAV or
// OGG files under content/, decoded once and kept. A clip that cannot be read is reported once
// and stays silent; without a sound device the world keeps its recording backend.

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

 private:
  explicit SdlAudio(std::filesystem::path root) : root_(std::move(root)) {}
  Mix_Chunk* Clip(const std::string& path);
  int ChannelOf(VoiceId voice) const;

  std::filesystem::path root_;
  std::map<std::string, Mix_Chunk*> clips_;
  std::set<std::string> failed_;
  std::vector<VoiceId> channels_;  // the voice each channel plays, 0 for none
  VoiceId next_ = 0;
};

}  // namespace seam::frontend
