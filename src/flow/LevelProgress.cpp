/*
 * Shows progress as dots before play and as a level caption during it. The caption text is read
 * from the store on enabling, so a later change of the index appears only at the next enabling.
 */
#include "flow/LevelProgress.h"

#include <cstdint>
#include <string>

#include "flow/LevelInfo.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "rewards/CoinController.h"

namespace seam {

void RegisterProgressDot(TypeRegistry& types) {
  RegisterComponent<ProgressDot, Component>(types, "ProgressDot")
      .Field("passIcon", &ProgressDot::passIcon)
      .Method("Open", &ProgressDot::Open);
}

void RegisterLevelProgress(TypeRegistry& types) {
  RegisterComponent<LevelProgress, Component>(types, "LevelProgress")
      .Field("passIcons", &LevelProgress::passIcons)
      .Field("dotsParent", &LevelProgress::dotsParent)
      .Field("levelText", &LevelProgress::levelText)
      .Method("Set", &LevelProgress::Set)
      .Method("OnStartGame", &LevelProgress::OnStartGame);
}

void ProgressDot::Open(bool isOpen) {
  if (passIcon) passIcon->SetActive(isOpen);
}

void LevelProgress::Set(int openProgressDot) {
  for (size_t i = 0; i < passIcons.size(); ++i) {
    // The signed comparison matters for a negative count, which would turn into a huge unsigned
    // number and open every dot. A count of 3 opens dots 0, 1 and 2.
    if (passIcons[i]) passIcons[i]->Open(static_cast<int64_t>(i) < openProgressDot);
  }
}

void LevelProgress::OnStartGame() {
  if (dotsParent) dotsParent->SetActive(false);
  if (levelText) levelText->Owner().SetActive(true);
}

void LevelProgress::OnEnable() {
  const LevelInfo levelInfo(StoreOf(GetWorld()));
  // Widened before adding, so the largest int cannot overflow; stored index 0 reads "Level 1".
  const int number = SaturateToInt(std::int64_t{levelInfo.activeLevelId()} + 1);
  if (levelText) levelText->SetText("Level " + std::to_string(number));
}

}  // namespace seam
