#pragma once
// Plays a clip through the world's audio system, optionally through a mixer group. Play always
// starts from the beginning; a source that is disabled, hidden or destroyed stops and cannot
// start. Its level is volume (kept within 0..1) times the mixer's gain, followed every frame.

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/scene/Component.h"

namespace seam {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1;
  bool playOnEnable = false;
  std::shared_ptr<AudioMixer> output;

  // Does nothing without a clip or while the source is not active and enabled.
  void Play();
  void Stop();
  bool IsPlaying() const;
  // The level the backend is given: volume within 0..1 (not a number reads as 0) times the
  // output mixer's gain.
  float EffectiveVolume() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* System() const;
  VoiceId voice_ = 0;
  float sentVolume_ = 0;
};

}  // namespace seam
