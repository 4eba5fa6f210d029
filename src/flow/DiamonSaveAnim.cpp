#include "flow/DiamonSaveAnim.h"

#include <cstdint>

#include "flow/LevelInfo.h"
#include "flow/UIManager.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

SEAM_COMPONENT(DiamonSaveAnim, CountingAnim) {}

void DiamonSaveAnim::InvokeOnDone() {
  onDone.Invoke();
  LevelInfo levelInfo(GetWorld().Store());
  levelInfo.activeLevelId(SaturateToInt(std::int64_t{levelInfo.activeLevelId()} + 1));
  UIManager* ui = UIManager::Instance();
  if (ui && ui->sceneControl) ui->sceneControl->RestartGame();
}

}  // namespace seam
