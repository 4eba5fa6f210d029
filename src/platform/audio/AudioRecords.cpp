/*
 * Resolves a mixer group's named parameters, turns its volume into a linear gain and registers the
 * audio asset records for scene data. Reading, setting and clearing all go through Find first, so
 * an override counts only while its name is among exposedParameters. Gain reads through GetFloat
 * and so follows overrides as well as defaults.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/scene/Registry.h"

namespace seam {

const MixerParameter* AudioMixer::Find(std::string_view parameter) const {
  // With duplicate names the first entry wins, and its default is the one used.
  for (const MixerParameter& p : exposedParameters) {
    if (p.name == parameter) return &p;
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  const MixerParameter* p = Find(parameter);
  if (!p || std::isnan(value)) return false;
  overrides_[p->name] = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& out) const {
  const MixerParameter* p = Find(parameter);
  if (!p) return false;
  auto it = overrides_.find(p->name);
  out = it == overrides_.end() ? p->defaultValue : it->second;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  const MixerParameter* p = Find(parameter);
  if (!p) return false;
  // Erasing a name that has no override does nothing, and the call still returns true.
  overrides_.erase(p->name);
  return true;
}

float AudioMixer::Gain() const {
  float db = 0;
  if (!GetFloat(kVolume, db)) return 1;
  if (std::isnan(db) || db == -INFINITY) return 0;  // a NaN default in scene data is silence too
  // -20 dB gives 0.1, 0 dB gives 1, and 40 dB is capped to 20 and gives 10.
  return std::pow(10.f, std::min(db, kMaxVolumeDb) / 20.f);
}

void RegisterAudioClip(TypeRegistry& types) {
  RegisterRecord<AudioClip>(types, "AudioClip")
      .Field("name", &AudioClip::name)
      .Field("path", &AudioClip::path)
      .File("sound")
      .Field("lengthSeconds", &AudioClip::lengthSeconds);
}

void RegisterMixerParameter(TypeRegistry& types) {
  RegisterRecord<MixerParameter>(types, "MixerParameter")
      .Field("name", &MixerParameter::name)
      .Field("defaultValue", &MixerParameter::defaultValue);
}

void RegisterAudioMixer(TypeRegistry& types) {
  RegisterRecord<AudioMixer>(types, "AudioMixer")
      .Field("name", &AudioMixer::name)
      .Field("exposedParameters", &AudioMixer::exposedParameters);
}

}  // namespace seam
