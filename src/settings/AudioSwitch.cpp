#include "settings/AudioSwitch.h"

#include <cmath>

#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(AudioSwitch, Switch) {
  type.Field("audioGroup", &AudioSwitch::audioGroup);
}

std::string AudioSwitch::dataName() const {
  return audioGroup ? audioGroup->name : std::string();
}

void AudioSwitch::SetVolume(float volume) {
  if (!audioGroup) return;
  audioGroup->SetFloat(AudioMixer::kVolume, 20.0f * std::log10(volume));
}

}  // namespace seam
