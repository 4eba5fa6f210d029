/*
 * Names the fields of the event records for the registry and raises the two ends of a play.
 */
#include "flow/GameEvents.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterEndGameEvents(TypeRegistry& types) {
  RegisterRecord<EndGameEvents>(types, "EndGameEvents")
      .Field("defaultEnd", &EndGameEvents::defaultEnd)
      .Field("win", &EndGameEvents::win)
      .Field("lose", &EndGameEvents::lose);
}

void RegisterGameEvents(TypeRegistry& types) {
  RegisterRecord<GameEvents>(types, "GameEvents")
      .Field("onLoadScene", &GameEvents::onLoadScene)
      .Field("onStartGame", &GameEvents::onStartGame)
      .Field("endEvents", &GameEvents::endEvents);
}

void RegisterUIEvents(TypeRegistry& types) {
  RegisterRecord<UIEvents>(types, "UIEvents").Field("game", &UIEvents::game);
}

// Work common to both ends is hooked to defaultEnd once. It is finished before the win's listeners
// start, so they can build on it, but not the other way round.
void EndGameEvents::InvokeWin() const {
  defaultEnd.Invoke();
  win.Invoke();
}

void EndGameEvents::InvokeLose() const {
  defaultEnd.Invoke();
  lose.Invoke();
}

}  // namespace seam
