/*
 * Moves between scenes by build index and keeps a separate displayed level number in the store.
 * The number goes on counting when the scenes wrap round, so the two can differ.
 */
#include "flow/SceneControl.h"

#include <cstdint>
#include <string>

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "rewards/CoinController.h"

namespace seam {

void RegisterSceneControl(TypeRegistry& types) {
  RegisterComponent<SceneControl, Component>(types, "SceneControl")
      .Field("levelText", &SceneControl::levelText)
      .Field("firstLevel", &SceneControl::firstLevel)
      .Method("RestartGame", &SceneControl::RestartGame)
      .Method("NextLevel", &SceneControl::NextLevel)
      .Method("VisibleThisWhenLastScene", &SceneControl::VisibleThisWhenLastScene);
}

int SceneControl::currentLevel() const {
  return GetWorld().ActiveSceneIndex();
}

void SceneControl::RestartGame() {
  GetWorld().LoadScene(currentLevel());
}

void SceneControl::NextLevel() {
  KeyValueStore& store = StoreOf(GetWorld());
  // Saved before the load, so the next scene's labels, filled at first run, can read the new
  // number.
  store.SetInt(kFakeLevelKey, SaturateToInt(std::int64_t{store.GetInt(kFakeLevelKey)} + 1));
  // Indices start at 0: of 5 scenes, index 4 is the last and leads to `firstLevel`, while index 2
  // leads to 3.
  if (GetWorld().SceneCount() == currentLevel() + 1) {
    GetWorld().LoadScene(firstLevel);
  } else {
    GetWorld().LoadScene(currentLevel() + 1);
  }
}

void SceneControl::VisibleThisWhenLastScene(SceneObject& visible) {
  visible.SetActive(GetWorld().SceneCount() != currentLevel() + 1);
}

void SceneControl::OnFirstRun() {
  KeyValueStore& store = StoreOf(GetWorld());
  // Seeds only an absent key, so reloading a scene keeps the number reached.
  if (!store.HasKey(kFakeLevelKey)) store.SetInt(kFakeLevelKey, 1);
  const std::string caption = "Level " + std::to_string(store.GetInt(kFakeLevelKey));
  for (const Ref<TextLabel>& label : levelText) {
    if (label) label->SetText(caption);
  }
}

}  // namespace seam
