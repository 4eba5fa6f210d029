#pragma once
// The game side of a play: the scene-wide singleton that owns the play state and the world's
// listeners. Each operation raises the game side first and then relays the same step to the
// interface manager when one is registered. The start is raised at most once per scene.

#include "dress/DressCategory.h"
#include "flow/GameEvents.h"
#include "flow/IGameEvents.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"

namespace seam {

class GameManager : public Component, public Singleton<GameManager>, public IGameEvents {
 public:
  GameEvents gameEvents;

  void InvokeLoadScene() override;
  void InvokeStartGame() override;
  void InvokeWin() override;
  void InvokeWin(float time) override;
  void InvokeLose() override;
  void InvokeLose(float time) override;
  // A short pulse of the device's vibration, when the vibration switch is on (its store entry
  // "VibrationVolume" is 1, or not written yet: the switch starts on).
  void HapticFeedback();
  void OpenDress(DressCategory /*dressCategory*/) {}

  // The active scene's index as recorded at the last load.
  int CurrentLevel() const { return currentLevel; }
  bool IsStartPlay() const { return isStartPlay; }

  void OnCreate() override;
  void OnFirstRun() override;

 private:
  int currentLevel = 0;
  bool isStartPlay = false;
};

// A template's way to ask for the buzz: its bindings cannot name the scene's game manager.
// With playOnEnable it buzzes each time it is shown (a pooled effect lent out).
class Haptic : public Component {
 public:
  bool playOnEnable = false;
  void Play();
  void OnEnable() override {
    if (playOnEnable) Play();
  }
};

}  // namespace seam
