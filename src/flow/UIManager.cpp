/*
 * Fronts the coin wallet and passes the stages of a play on to the interface's listeners. The
 * wallet gets its store at creation and starts at first run, and both a win and a loss bank the
 * coins before their listeners are told.
 */
#include "flow/UIManager.h"

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

void RegisterUIManager(TypeRegistry& types) {
  RegisterComponent<UIManager, Component>(types, "UIManager")
      .Field("coinController", &UIManager::coinController)
      .Field("sceneControl", &UIManager::sceneControl)
      .Field("totalDiamond", &UIManager::totalDiamond)
      .Field("events", &UIManager::events)
      .Method("InvokeLoadScene", &UIManager::InvokeLoadScene)
      .Method("InvokeStartGame", &UIManager::InvokeStartGame)
      .Method<void()>("InvokeWin", &UIManager::InvokeWin)
      .Method<void(float)>("InvokeWin", &UIManager::InvokeWin)
      .Method<void()>("InvokeLose", &UIManager::InvokeLose)
      .Method<void(float)>("InvokeLose", &UIManager::InvokeLose)
      .Method("AddCoin", &UIManager::AddCoin)
      .Method("MultiCoin", &UIManager::MultiCoin)
      .Method("SpendCoin", &UIManager::SpendCoin)
      .Method("WriteTotalCoint", &UIManager::WriteTotalCoint)
      .Method("SaveCoin", &UIManager::SaveCoin);
}

void UIManager::OnCreate() {
  if (!ClaimInstance(*this)) return;
  // Must come before OnFirstRun starts the wallet; an instance that fails the claim does not set a
  // store here.
  coinController.UseStore(StoreOf(GetWorld()));
}

void UIManager::OnFirstRun() {
  coinController.Start();
  coinController.WriteCurrentCoin();
}

void UIManager::InvokeLoadScene() {
  events.game.InvokeLoadScene();
}

void UIManager::InvokeStartGame() {
  events.game.InvokeStartGame();
}

void UIManager::InvokeWin() {
  coinController.SaveCoin();
  events.game.InvokeWin();
}

void UIManager::InvokeWin(float time) {
  // Finds the method by its registered name, so the string must match the registration above. The
  // coins are banked when the delay ends, not at this call.
  Invoke("InvokeWin", time);
}

void UIManager::InvokeLose() {
  coinController.SaveCoin();
  events.game.InvokeLose();
}

void UIManager::InvokeLose(float time) {
  Invoke("InvokeLose", time);
}

void UIManager::AddCoin(int value) {
  coinController.AddCoin(value);
  coinController.WriteCurrentCoin();
}

void UIManager::MultiCoin(int value) {
  coinController.MultiCoin(value);
  coinController.WriteCurrentCoin();
}

// Unlike AddCoin and MultiCoin, this does not ask for the current amount to be written again; the
// result is the wallet's own.
bool UIManager::SpendCoin(int value) {
  return coinController.SpendCoin(value);
}

void UIManager::WriteTotalCoint() {
  coinController.WriteTotalCoin();
}

void UIManager::SaveCoin() {
  // Read before banking, since the count needs the old total: if banking raises it from 120 to
  // 150, the animation runs from 120 to 150.
  const int before = coinController.getTotalCoin();
  coinController.SaveCoin();
  coinController.WriteTotalCoin();
  const int after = coinController.getTotalCoin();
  if (!totalDiamond) return;
  totalDiamond->startValue = before;
  totalDiamond->endValue = after;
  totalDiamond->Run();
}

}  // namespace seam
