/*
 * Registers the event records for scene data and fixes the order at the end of a play, the common
 * event before the specific one.
 */
#include "flow/GameEvents.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_RECORD(EndGameEvents) {
  type.Field("defaultEnd", &EndGameEvents::defaultEnd)
      .Field("win", &EndGameEvents::win)
      .Field("lose", &EndGameEvents::lose);
}

SEAM_RECORD(GameEvents) {
  type.Field("onLoadScene", &GameEvents::onLoadScene)
      .Field("onStartGame", &GameEvents::onStartGame)
      .Field("endEvents", &GameEvents::endEvents);
}

SEAM_RECORD(UIEvents) {
  type.Field("game", &UIEvents::game);
}

// Remembers no earlier call, so a repeat raises both events again and the caller has to guard
// against it.
void EndGameEvents::InvokeWin() const {
  defaultEnd.Invoke();
  win.Invoke();
}

void EndGameEvents::InvokeLose() const {
  defaultEnd.Invoke();
  lose.Invoke();
}

}  // namespace seam
