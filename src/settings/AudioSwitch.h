#pragma once
// The sound switch: keeps its state under the name of its audio mixer and mutes or restores
// that mixer through its exposed "Volume" parameter, so every source playing through the mixer,
// music and effects alike, follows the switch from the next frame.

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "settings/Switch.h"

namespace seam {

class AudioSwitch : public Switch {
 public:
  std::shared_ptr<AudioMixer> audioGroup;

  // The mixer's name; the empty text when there is no mixer.
  std::string dataName() const override;
  // The mixer's "Volume" := 20 × log10(volume) decibels: 0 dB for 1, negative infinity (full
  // silence) for 0. Whether the mixer exposes the parameter is not checked.
  void SetVolume(float volume) override;
};

}  // namespace seam
