#pragma once
// The interface side of a play: the scene-wide singleton that owns the interface's listeners,
// the coin wallet, and the reward the finish hands to the reward screen. It fronts the wallet
// for the rest of the game; banking through SaveCoin also counts the shown total up.

#include "flow/GameEvents.h"
#include "flow/IGameEvents.h"
#include "flow/SceneControl.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"
#include "rewards/CoinController.h"
#include "rewards/CountingAnim.h"

namespace seam {

class UIManager : public Component, public Singleton<UIManager>, public IGameEvents {
 public:
  CoinController coinController;
  Ref<SceneControl> sceneControl;
  // Counts the banked total up after each SaveCoin; a scene without one banks without a count.
  Ref<CountingAnim> totalDiamond;
  int rewardDiamond = 0;
  int rewardStar = 0;
  UIEvents events;

  void InvokeLoadScene() override;
  void InvokeStartGame() override;
  void InvokeWin() override;
  void InvokeWin(float time) override;
  void InvokeLose() override;
  void InvokeLose(float time) override;

  void AddCoin(int value);
  void MultiCoin(int value);
  bool SpendCoin(int value);
  void WriteTotalCoint();
  void SaveCoin();

  void OnCreate() override;
  void OnFirstRun() override;
};

}  // namespace seam
