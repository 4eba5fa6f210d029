#include "movement/Player.h"

#include "dress/DressWearer.h"
#include "flow/LevelManager.h"
#include "pins/PinRunner.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterPlayer(TypeRegistry& types) {
  RegisterComponent<Player, Component>(types, "Player")
      .Field("pinTarget", &Player::pinTarget)
      .Field("damageAnim", &Player::damageAnim)
      .Field("pinController", &Player::pinController)
      .Field("verticalMove", &Player::verticalMove)
      .Field("swerve", &Player::swerve)
      .Field("particles", &Player::particles)
      .Method("StopMoveFoward", &Player::StopMoveFoward)
      .Method("ContinueMoveFoward", &Player::ContinueMoveFoward);
}

namespace {
// Tailoring the dress plays the runner's orbit effect, the finish model copies its dress and
// picked-up pins fly after its pin target: the runner hands these links to its world when it is
// made.
void HandOverRunnerLinks(World& world) {
  DressWearer::SetFinder(world, [](World& w) -> Particles* {
    Player* player = Player::Instance(w);
    return player ? &player->particles : nullptr;
  });
  DressWearer::SetDressFinder(world, [](World& w) -> Dress* {
    Player* player = Player::Instance(w);
    return player ? player->dress.Get() : nullptr;
  });
  PinRunner::SetFinder(world, [](World& w) -> Transform* {
    Player* player = Player::Instance(w);
    return player && player->pinTarget ? &player->pinTarget->GetTransform() : nullptr;
  });
}
}  // namespace

void Player::OnCreate() {
  ClaimInstance(*this);
  HandOverRunnerLinks(GetWorld());
}

void Player::OnFirstRun() {
  // Only the steering's border is set up; the forward run's border is never used by the runner.
  swerve.Start();
  // The level manager built the level's dress while the scene loaded; a runner first shown
  // later takes it here all the same. Without a level manager the runner keeps its own.
  if (LevelManager* levels = LevelManager::Instance(GetWorld())) dress = levels->dress;
}

void Player::StopMoveFoward() {
  moveStopIndex = 0;
}

void Player::ContinueMoveFoward() {
  moveStopIndex = 1;
}

void Player::OnFrame() {
  if (isStop) return;
  Input& input = GetWorld().GetSystem<Input>();
  if (!steeringHeld_ && input.TouchCount() > 0) {
    touch = input.GetTouch(0);
    if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
      swerve.Run(touch);
    }
  }
  verticalMove.MoveFoward(GetWorld().FrameTime() * static_cast<float>(moveStopIndex));
}

}  // namespace seam
