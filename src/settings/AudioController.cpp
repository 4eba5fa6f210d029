/*
 * Chooses between two music tracks and remembers the choice. OnFirstRun reads the saved text and
 * calls the matching Start method, which saves its own choice and hands its clip to PlayFromStart,
 * so startup and the buttons take the same path.
 */
#include "settings/AudioController.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

void RegisterAudioController(TypeRegistry& types) {
  RegisterComponent<AudioController, Component>(types, "AudioController")
      .Field("musicSource", &AudioController::musicSource)
      .Present()
      .Field("parkourMusic", &AudioController::parkourMusic)
      .Field("relaxMusic", &AudioController::relaxMusic)
      .Method("StartParkourMusic", &AudioController::StartParkourMusic)
      .Method("StartRelaxMusic", &AudioController::StartRelaxMusic);
}

// On a fresh store the text is empty, so the relax track plays and "relax" is saved.
void AudioController::OnFirstRun() {
  if (audioData.audio(StoreOf(GetWorld())) == "parkour") {
    StartParkourMusic();
  } else {
    StartRelaxMusic();
  }
}

void AudioController::StartParkourMusic() {
  audioData.audio(StoreOf(GetWorld()), "parkour");
  PlayFromStart(parkourMusic);
}

void AudioController::StartRelaxMusic() {
  audioData.audio(StoreOf(GetWorld()), "relax");
  PlayFromStart(relaxMusic);
}

void AudioController::PlayFromStart(const std::shared_ptr<AudioClip>& clip) {
  // The clip is set before Play so that Play starts the new track; musicSource must be bound, as
  // it is used without a check.
  musicSource->clip = clip;
  // Play always starts the clip from its beginning, also when it is already playing.
  musicSource->Play();
}

}  // namespace seam
