#pragma once
// Plays the background music: the track of the saved choice starts from the beginning whenever
// the component first runs, that is with every load of a scene that holds it. Any saved text
// other than exactly "parkour" selects the relax track, and the start writes the choice back.
// The two Start operations are the actions of the music-choice buttons.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "settings/AudioData.h"

namespace seam {

class AudioController : public Component {
 public:
  Ref<AudioSource> musicSource;
  std::shared_ptr<AudioClip> parkourMusic;
  std::shared_ptr<AudioClip> relaxMusic;

  void StartParkourMusic();
  void StartRelaxMusic();

  void OnFirstRun() override;

 private:
  void PlayFromStart(const std::shared_ptr<AudioClip>& clip);
  AudioData audioData;
};

}  // namespace seam
