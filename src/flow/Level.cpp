#include "flow/Level.h"

#include "flow/GameManager.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterLevel(TypeRegistry& types) {
  RegisterComponent<Level, Component>(types, "Level")
      .Field("dressCategory", &Level::dressCategory)
      .Field("openProgressDot", &Level::openProgressDot)
      .Field("levelProgress", &Level::levelProgress)
      .Field("music", &Level::music)
      .Field("onWin", &Level::onWin)
      .Method("InvokeOnWin", &Level::InvokeOnWin);
}

void Level::InvokeOnWin() {
  onWin.Invoke();
}

void Level::OnStartGame() {
  if (levelProgress) levelProgress->OnStartGame();
}

void Level::OnEnable() {
  // The game manager is created before the level manager that copies this level; a level
  // shown without one simply has nothing to listen to.
  if (GameManager* game = GameManager::Instance(GetWorld())) {
    winConnection_ = game->gameEvents.endEvents.win.AddListener([this] { InvokeOnWin(); });
    startConnection_ = game->gameEvents.onStartGame.AddListener([this] { OnStartGame(); });
  }
  if (levelProgress) levelProgress->Set(openProgressDot);
}

void Level::OnDisable() {
  winConnection_.Disconnect();
  startConnection_.Disconnect();
}

}  // namespace seam
