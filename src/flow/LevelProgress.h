#pragma once
// The progress display of a level: a row of dots whose marks show how far the level is, and a
// caption "Level N" for the stored level index, shown in place of the dots once play starts.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace seam {

// One dot of the display; its mark shows when the dot is passed.
class ProgressDot : public Component {
 public:
  Ref<SceneObject> passIcon;

  void Open(bool isOpen);
};

class LevelProgress : public Component {
 public:
  std::vector<Ref<ProgressDot>> passIcons;
  Ref<SceneObject> dotsParent;
  Ref<TextLabel> levelText;

  // Dot i shows its mark exactly when i < openProgressDot.
  void Set(int openProgressDot);
  void OnStartGame();

  void OnEnable() override;
};

}  // namespace seam
