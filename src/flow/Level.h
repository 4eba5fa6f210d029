#pragma once
// The root component of a level template: names the dress category the level is played with,
// relays the game manager's win to its own `onWin`, and drives the level's progress display.
// It listens to the game manager while enabled. `music`, when given, is the level's own lively
// track: the level manager plays it for the music choice "parkour" in place of the scene's.

#include <memory>

#include "dress/DressCategory.h"
#include "flow/LevelProgress.h"
#include "platform/audio/AudioClip.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class Level : public Component {
 public:
  DressCategory dressCategory{};
  int openProgressDot = 0;
  Ref<LevelProgress> levelProgress;
  std::shared_ptr<AudioClip> music;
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
