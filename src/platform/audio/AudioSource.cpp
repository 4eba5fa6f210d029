/*
 * Turns a source's clip, level and mixer into a backend voice and holds that voice's id until it
 * is stopped or found to have ended. Play registers the source with the audio system, whose
 * per-frame Refresh then keeps its level current and clears voice_ after a natural end. Enabling
 * may start playback and disabling stops it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Registry.h"

namespace seam {

AudioSystem* AudioSource::System() const {
  return GetWorld().FindSystem<AudioSystem>();
}

float AudioSource::EffectiveVolume() const {
  // NaN is tested first because clamp would pass it through.
  float level = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
  return output ? level * output->Gain() : level;
}

void AudioSource::Play() {
  if (!clip || !IsActiveAndEnabled()) return;
  // The old voice has to be stopped before voice_ is overwritten, or nothing would hold the id
  // needed to stop it.
  Stop();
  AudioSystem& system = GetWorld().GetSystem<AudioSystem>();
  VoiceRequest request;
  request.clipName = clip->name;
  request.path = clip->path;
  request.lengthSeconds = clip->lengthSeconds;
  request.loop = loop;
  request.volume = EffectiveVolume();
  request.mixerName = output ? output->name : std::string();
  voice_ = system.Backend().Play(request);
  // Refresh compares against this, so it sends a level only after a later change.
  sentVolume_ = request.volume;
  if (voice_ != 0) system.Started(*this);
}

void AudioSource::Stop() {
  if (voice_ == 0) return;
  if (AudioSystem* system = System()) system->Backend().Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const {
  if (voice_ == 0) return false;
  AudioSystem* system = System();
  // The backend is asked because voice_ stays set after a clip ends until the next Refresh.
  return system && system->Backend().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void RegisterAudioSource(TypeRegistry& types) {
  RegisterComponent<AudioSource, Component>(types, "AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnEnable", &AudioSource::playOnEnable)
      .Field("output", &AudioSource::output)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

}  // namespace seam
