#include "flow/DiamonSaveAnim.h"

#include <cstdint>

#include "flow/LevelInfo.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

void RegisterDiamonSaveAnim(TypeRegistry& types) {
  RegisterComponent<DiamonSaveAnim, CountingAnim>(types, "DiamonSaveAnim");
}

void DiamonSaveAnim::InvokeOnDone() {
  onDone.Invoke();
  UIManager* ui = UIManager::Instance(GetWorld());
  // A second banking in the same scene (or a second counter of this variant) ends another
  // count before the queued reload runs; raising the index again would skip a level.
  Ref<UIManager>& advancedScene = GetWorld().Local<AdvancedScene>().ui;
  if (advanced_ || (ui && advancedScene.Get() == ui)) return;
  advanced_ = true;
  if (ui) advancedScene = Ref<UIManager>(ui);
  LevelInfo levelInfo(StoreOf(GetWorld()));
  levelInfo.activeLevelId(SaturateToInt(std::int64_t{levelInfo.activeLevelId()} + 1));
  if (ui && ui->sceneControl) ui->sceneControl->RestartGame();
}

}  // namespace seam
