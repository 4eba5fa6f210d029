/*
 * Rebounds the runner on contact and, for an ObstacleTrigger, moves one worn piece onto a pooled
 * jump object. Drop picks among the droppable pieces, secures a carrier for the choice, and only
 * then hides the piece and launches it. An early return anywhere before that leaves the dress as
 * it was.
 */
#include "track/Obstacles.h"

#include <vector>

#include "dress/Dress.h"
#include "movement/Player.h"
#include "movement/PlayerDamageAnim.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "track/Collectables.h"
#include "util/PoolManager.h"

namespace seam {

void RegisterObstacle(TypeRegistry& types) {
  RegisterComponent<Obstacle, Component>(types, "Obstacle");
}
void RegisterObstacleTrigger(TypeRegistry& types) {
  RegisterComponent<ObstacleTrigger, Trigger>(types, "ObstacleTrigger")
      .Method("Drop", &ObstacleTrigger::Drop);
}
void RegisterObstacleDropTrigger(TypeRegistry& types) {
  RegisterComponent<ObstacleDropTrigger, Trigger>(types, "ObstacleDropTrigger");
}

void KnockBackRunner(const Component& obstacle) {
  Player* player = Player::Instance(obstacle.GetWorld());
  if (!player) return;
  if (PlayerDamageAnim* anim = player->damageAnim.Get()) {
    anim->Rebound();
  } else {
    Log::Write("Obstacle " + obstacle.Owner().Name() + ": the runner has no damageAnim");
  }
}

void Obstacle::OnTriggerEnter(Collider& /*other*/) {
  if (!Owner().ActiveInTree()) return;
  KnockBackRunner(*this);
}

void ObstacleTrigger::Run() {
  // The knock-back does not depend on the drop: a runner with nothing droppable still rebounds.
  KnockBackRunner(*this);
  Drop();
}

void ObstacleDropTrigger::Run() {
  KnockBackRunner(*this);
}

void ObstacleTrigger::Drop() {
  Player* player = Player::Instance(GetWorld());
  Dress* dress = player ? player->dress.Get() : nullptr;
  if (!dress) {
    if (player) Log::Write("Obstacle " + Owner().Name() + ": the runner wears no dress");
    return;
  }
  std::vector<Ref<DressPieceBehaviour>> candidates;
  for (const Ref<DressPieceBehaviour>& piece : dress->getActiveDresses()) {
    if (piece && piece->canDrop) candidates.push_back(piece);
  }
  // Also keeps the draw below from working on an empty range.
  if (candidates.empty()) return;
  randomIndex = GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size()));
  // The index is not checked here, so with three candidates the draw must give 0, 1 or 2.
  DressPieceBehaviour& piece = *candidates[static_cast<size_t>(randomIndex)];

  PoolManager* pools = PoolManager::Instance(GetWorld());
  SceneObject* jumpObject =
      pools ? pools->PullFromPool(PoolNames::collactableJump, Vec3(0, 0, 0)) : nullptr;
  if (!jumpObject) {
    Log::Write("Obstacle " + Owner().Name() + ": no free jump object, " + piece.getMyName() +
               " stays worn");
    return;
  }
  CollectableJump* jump = jumpObject->GetComponent<CollectableJump>();
  Collactable* carrier = jump ? jump->collactable.Get() : nullptr;
  // Tested while the piece is still worn, since SetDress needs a trigger of the same name to show
  // it.
  if (!carrier || !carrier->GetDressPieceBehaviour(piece)) {
    Log::Write("Obstacle " + Owner().Name() + ": the jump object has no trigger for " +
               piece.getMyName() + ", it stays worn");
    jumpObject->SetActive(false);  // back to its pool
    return;
  }
  // Hiding a DressPiece hides its twin with it.
  piece.Owner().SetActive(false);
  // The order matters: SetPosition hides the trigger that enabling showed, SetDress then shows the
  // carrying one and places the child, and Run starts the flight from there.
  jump->SetPosition();
  jump->SetDress(piece).Run();
}

}  // namespace seam
