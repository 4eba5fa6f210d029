/*
 * Drives a play from load to end. Creation claims the scene-wide instance and the first run raises
 * the load step, while start, win and lose wait to be called. Only the start is guarded against
 * repeats here; a caller of the win has to limit them itself, as Finish does.
 */
#include "flow/GameManager.h"

#include "flow/UIManager.h"
#include "platform/core/Haptics.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

// InvokeWin and InvokeLose are overloaded, so their signatures are spelled out to tell the
// compiler which member is meant.
void RegisterGameManager(TypeRegistry& types) {
  RegisterComponent<GameManager, Component>(types, "GameManager")
      .Field("gameEvents", &GameManager::gameEvents)
      .Method("InvokeLoadScene", &GameManager::InvokeLoadScene)
      .Method("InvokeStartGame", &GameManager::InvokeStartGame)
      .Method<void()>("InvokeWin", &GameManager::InvokeWin)
      .Method<void(float)>("InvokeWin", &GameManager::InvokeWin)
      .Method<void()>("InvokeLose", &GameManager::InvokeLose)
      .Method<void(float)>("InvokeLose", &GameManager::InvokeLose)
      .Method("HapticFeedback", &GameManager::HapticFeedback)
      .Method("OpenDress", &GameManager::OpenDress);
}

void GameManager::OnCreate() {
  ClaimInstance(*this);
}

void GameManager::OnFirstRun() {
  InvokeLoadScene();
}

void GameManager::HapticFeedback() {
  constexpr int kPulseMs = 40;
  if (StoreOf(GetWorld()).GetInt("VibrationVolume", 1) == 1) Haptics::Pulse(kPulseMs);
}

void Haptic::Play() {
  // Without a game manager the request is dropped silently, so an effect can carry this component
  // in any scene.
  if (GameManager* game = GameManager::Instance(GetWorld())) game->HapticFeedback();
}

void RegisterHaptic(TypeRegistry& types) {
  RegisterComponent<Haptic, Component>(types, "Haptic")
      .Field("playOnEnable", &Haptic::playOnEnable)
      .Method("Play", &Haptic::Play);
}

void GameManager::InvokeLoadScene() {
  // Recorded before the events, so a load listener that asks for CurrentLevel gets this scene's
  // index.
  currentLevel = GetWorld().ActiveSceneIndex();
  gameEvents.onLoadScene.Invoke();
  if (UIManager* ui = UIManager::Instance(GetWorld())) ui->events.game.onLoadScene.Invoke();
}

void GameManager::InvokeStartGame() {
  if (isStartPlay) return;
  // Set before the listeners run, so one that calls the start again returns at the test above.
  isStartPlay = true;
  gameEvents.onStartGame.Invoke();
  if (UIManager* ui = UIManager::Instance(GetWorld())) ui->events.game.onStartGame.Invoke();
}

void GameManager::InvokeWin() {
  gameEvents.endEvents.InvokeWin();
  if (UIManager* ui = UIManager::Instance(GetWorld())) ui->InvokeWin();
}

void GameManager::InvokeWin(float time) {
  // The delayed form names the method by a string, so a renamed method needs this text changed
  // too.
  Invoke("InvokeWin", time);
}

void GameManager::InvokeLose() {
  gameEvents.endEvents.InvokeLose();
  if (UIManager* ui = UIManager::Instance(GetWorld())) ui->InvokeLose(1);
}

void GameManager::InvokeLose(float time) {
  Invoke("InvokeLose", time);
}

}  // namespace seam
