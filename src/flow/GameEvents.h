#pragma once
// The event records of a play, held by the game manager and the interface manager. Records are
// copied by value, and a copy shares its events' listeners with the original.

#include "platform/events/SceneEvent.h"

namespace seam {

// The end of a play: `defaultEnd` at every end, then `win` or `lose`.
struct EndGameEvents {
  SceneEvent<> defaultEnd;
  SceneEvent<> win;
  SceneEvent<> lose;

  void InvokeWin() const;
  void InvokeLose() const;
};

struct GameEvents {
  SceneEvent<> onLoadScene;
  SceneEvent<> onStartGame;
  EndGameEvents endEvents;

  void InvokeLoadScene() const { onLoadScene.Invoke(); }
  void InvokeStartGame() const { onStartGame.Invoke(); }
  void InvokeWin() const { endEvents.InvokeWin(); }
  void InvokeLose() const { endEvents.InvokeLose(); }
};

// The interface side's listeners.
struct UIEvents {
  GameEvents game;
};

}  // namespace seam
