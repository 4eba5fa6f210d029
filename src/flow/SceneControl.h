#pragma once
// Whole-scene operations: reload the current scene, step to the next scene in build order (back
// to `firstLevel` after the last), and show an object on every scene but the last. It also keeps
// the displayed level number under "FakeLevelId", which only grows, and only through NextLevel.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace seam {

class SceneControl : public Component {
 public:
  static constexpr const char* kFakeLevelKey = "FakeLevelId";

  std::vector<Ref<TextLabel>> levelText;
  // The scene index that follows the last scene.
  int firstLevel = 0;

  int currentLevel() const;
  void RestartGame();
  void NextLevel();
  void VisibleThisWhenLastScene(SceneObject& visible);

  void OnFirstRun() override;
};

}  // namespace seam
