/*
 * Ties the finish's two events to the runner and the game manager. The instance is claimed on
 * creation, so gates, lines and bars can look it up, and the win is subscribed on the first run.
 */
#include "finish/Finish.h"

#include "flow/GameManager.h"
#include "movement/Player.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterFinish(TypeRegistry& types) {
  RegisterComponent<Finish, Component>(types, "Finish")
      .Field("enterGate", &Finish::enterGate)
      .Field("onBarStop", &Finish::onBarStop)
      .Method("InvokeEnterGate", &Finish::InvokeEnterGate);
}

void Finish::OnCreate() {
  ClaimInstance(*this);
}

void Finish::OnFirstRun() {
  Ref<GameManager> game(GameManager::Instance(GetWorld()));
  if (!game) {
    Log::Write("Finish " + EscapeText(Owner().Name()) +
               ": no game manager, the bar's rest wins nothing");
    return;
  }
  winConnection = onBarStop.AddListener([this, game] {
    // A bar run again (or a second bar) must not win the level a second time.
    if (winRaised || !game) return;
    // Set before the win is raised, so a bar rest reported from inside InvokeWin already finds the
    // flag up.
    winRaised = true;
    game->InvokeWin();
  });
}

void Finish::InvokeEnterGate() {
  enterGate.Invoke();
  // Looked up only now, so no player pointer is held while the listeners run.
  if (Player* player = Player::Instance(GetWorld())) player->Owner().SetActive(false);
}

}  // namespace seam
