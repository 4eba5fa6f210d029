#include "settings/AudioSwitch.h"

#include <cmath>

#include "platform/scene/Registry.h"

namespace seam {

void RegisterAudioSwitch(TypeRegistry& types) {
  auto type = RegisterComponent<AudioSwitch, Switch>(types, "AudioSwitch");
  // The mixer's name is the switch's store key: an empty one would share the key "" with the
  // rewarded ad's reward.
  type.Field("audioGroup", &AudioSwitch::audioGroup).Named();
}

std::string AudioSwitch::dataName() const {
  return audioGroup ? audioGroup->name : std::string();
}

void AudioSwitch::SetVolume(float volume) {
  if (!audioGroup) return;
  audioGroup->SetFloat(AudioMixer::kVolume, 20.0f * std::log10(volume));
}

}  // namespace seam
