#pragma once
// The root component of a level template: names the dress category the level is played with,
// relays the game manager's win to its own `onWin`, and drives the level's progress display.
// It listens to the game manager while enabled.

#include "dress/DressCategory.h"
#include "flow/LevelProgress.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class Level : public Component {
 public:
  DressCategory dressCategory{};
  int openProgressDot = 0;
  Ref<LevelProgress> levelProgress;
  SceneEvent<> onWin;

  void InvokeOnWin();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnStartGame();

  Connection winConnection_;
  Connection startConnection_;
};

}  // namespace seam
