#include "platform/data/SceneLoader.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

// An index outside the build list is scene data that cannot be followed: it is logged and the
// scene stays, instead of failing the next frame.
void SceneLoader::LoadScene(int index) {
  World& world = GetWorld();
  if (index < 0 || index >= world.SceneCount()) {
    Log::Write("LoadScene: no scene " + std::to_string(index) + " in a build list of " +
               std::to_string(world.SceneCount()));
    return;
  }
  world.LoadScene(index);
}

void SceneLoader::ReloadScene() {
  GetWorld().LoadScene(GetWorld().ActiveSceneIndex());
}

void RegisterSceneLoader(TypeRegistry& types) {
  RegisterComponent<SceneLoader, Component>(types, "SceneLoader")
      .Method("LoadScene", &SceneLoader::LoadScene)
      .Method("ReloadScene", &SceneLoader::ReloadScene);
}

}  // namespace seam
