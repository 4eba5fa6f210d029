/*
 * Shows one of two marks according to the saved music choice, re-reading the store on each
 * Refresh.
 */
#include "settings/MusicChoiceMark.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

void RegisterMusicChoiceMark(TypeRegistry& types) {
  RegisterComponent<MusicChoiceMark, Component>(types, "MusicChoiceMark")
      .Field("parkourMark", &MusicChoiceMark::parkourMark)
      .Field("relaxMark", &MusicChoiceMark::relaxMark)
      .Method("Refresh", &MusicChoiceMark::Refresh);
}

void MusicChoiceMark::Refresh() {
  // One flag drives both marks, so they are set to opposite states; an empty store marks relax.
  const bool parkour = audioData.audio(StoreOf(GetWorld())) == "parkour";
  if (SceneObject* mark = parkourMark.Get()) mark->SetActive(parkour);
  if (SceneObject* mark = relaxMark.Get()) mark->SetActive(!parkour);
}

}  // namespace seam
