#pragma once
// Sound in the page through Web Audio: each clip's file (MP3) is read from the packed files and
// decoded once, each voice is a buffer source through its own gain. Browsers start sound only
// after the first touch, click or key: until then effects are dropped and looping music waits,
// starting on that first touch.

#include <filesystem>

#include "platform/audio/AudioBackend.h"

namespace seam::web {

class WebAudio final : public AudioBackend {
 public:
  // False when the browser has no Web Audio.
  static bool Available();
  explicit WebAudio(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}
  ~WebAudio() override;
  VoiceId Play(const VoiceRequest& request) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;

 private:
  std::filesystem::path root_;
};

}  // namespace seam::web
