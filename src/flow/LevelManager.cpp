/*
 * Builds the level as soon as the singleton is created. The stored index picks a level template,
 * and the dress category on its copy then picks the dress template to copy. A bad level list
 * throws std::logic_error, while a missing dress is tolerated.
 */
#include "flow/LevelManager.h"

#include <stdexcept>
#include <string>

#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

void RegisterLevelManager(TypeRegistry& types) {
  RegisterComponent<LevelManager, Component>(types, "LevelManager")
      .Field("levels", &LevelManager::levels)
      .NonEmpty()
      .Present()
      .Holds<Level>()
      .Field("dresses", &LevelManager::dresses)
      .Field("dressParent", &LevelManager::dressParent)
      .Field("dress", &LevelManager::dress)
      .Field("music", &LevelManager::music);
}

void LevelManager::OnCreate() {
  if (!ClaimInstance(*this)) return;
  // BuildLevel reads the index through this object, so it must exist first; an instance that fails
  // the claim builds nothing.
  levelInfo = std::make_unique<LevelInfo>(StoreOf(GetWorld()));
  BuildLevel();
}

void LevelManager::BuildLevel() {
  if (levels.empty()) throw std::logic_error("LevelManager: the levels list holds no template");
  const int index = levelInfo->activeLevelId();
  // A negative index, which the game never writes, is treated like one past the end.
  if (index < 0 || index >= static_cast<int>(levels.size())) levelInfo->activeLevelId(0);
  // Read again because the index may just have been reset: with 5 templates, a stored 7 becomes 0
  // and template 0 is used.
  const int chosen = levelInfo->activeLevelId();
  const SceneObject* source = levels[chosen].Get();
  if (!source) {
    throw std::logic_error("LevelManager: level template " + std::to_string(chosen) +
                           " is missing");
  }
  if (!source->GetComponent<Level>()) {
    throw std::logic_error("LevelManager: level template " + source->Name() +
                           " has no Level on its root");
  }
  SceneObject& copy = GetWorld().Instantiate(*source);
  level = Ref<Level>(copy.GetComponent<Level>());
  dressCategory = level->dressCategory;
  // Before the music first runs: every first run of the scene comes after its objects' creation.
  if (music && level->music) music->parkourMusic = level->music;

  // The first match in list order wins. Empty entries and roots without a Dress are skipped, and
  // with no match `dress` keeps its value.
  for (const TemplateRef& candidate : dresses) {
    const SceneObject* root = candidate.Get();
    const Dress* model = root ? root->GetComponent<Dress>() : nullptr;
    if (!model || model->dressCategory != dressCategory) continue;
    Transform* parent = dressParent ? &dressParent->GetTransform() : nullptr;
    dress = Ref<Dress>(GetWorld().Instantiate(*root, parent).GetComponent<Dress>());
    break;
  }
}

}  // namespace seam
