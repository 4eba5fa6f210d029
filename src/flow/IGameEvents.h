#pragma once
// Where a play of a level stands: the scene has loaded, play has started, play ended in a win
// or a loss. Both the game side and the interface side answer to these operations; the timed
// forms run the plain ones after a delay in game seconds.

namespace seam {

class IGameEvents {
 public:
  virtual ~IGameEvents() = default;
  virtual void InvokeLoadScene() = 0;
  virtual void InvokeStartGame() = 0;
  virtual void InvokeWin() = 0;
  virtual void InvokeWin(float time) = 0;
  virtual void InvokeLose() = 0;
  virtual void InvokeLose(float time) = 0;
};

}  // namespace seam
