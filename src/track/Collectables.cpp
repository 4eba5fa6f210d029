/*
 * Puts garments on the track for the runner to collect, and throws chosen ones out ahead of the
 * runner. When enabled, a Collactable shows one of its CollectableTriggers at random; contact
 * sends that trigger's piece through Open to the runner's dress and then hides the collectable. A
 * CollectableJump carries a Collactable and gives it a chosen garment instead: SetPosition, then
 * SetDress, then Run, with the garment's collider off until Landed.
 */
#include "track/Collectables.h"

#include "dress/Dress.h"
#include "movement/Player.h"
#include "platform/core/Log.h"
#include "platform/motion/Motion.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "util/PoolManager.h"

namespace seam {

using JumpRange = CollectableJump::MaxMin<float>;
void RegisterJumpRange(TypeRegistry& types) {
  RegisterRecord<JumpRange>(types, "JumpRange")
      .Field("max", &JumpRange::max)
      .Field("min", &JumpRange::min);
}

void RegisterCollactable(TypeRegistry& types) {
  RegisterComponent<Collactable, Component>(types, "Collactable")
      .Field("collectableTriggers", &Collactable::collectableTriggers)
      .NonEmpty()
      .Present()
      .Method("InVisible", &Collactable::InVisible)
      .Method("CloseActiveTrigger", &Collactable::CloseActiveTrigger);
}

void RegisterCollectableTrigger(TypeRegistry& types) {
  RegisterComponent<CollectableTrigger, Component>(types, "CollectableTrigger")
      .Field("secondPiece", &CollectableTrigger::secondPiece);
}

void RegisterCollectableJump(TypeRegistry& types) {
  RegisterComponent<CollectableJump, Component>(types, "CollectableJump")
      .Field("collactable", &CollectableJump::collactable)
      .Present()
      .Field("myChildJumpObject", &CollectableJump::myChildJumpObject)
      .Present()
      .Field("xBorder", &CollectableJump::xBorder)
      .Field("zDistance", &CollectableJump::zDistance)
      .Field("speed", &CollectableJump::speed)
      .Positive()
      .Field("OnStart", &CollectableJump::OnStart)
      .Field("onEnd", &CollectableJump::onEnd)
      .Method("Run", &CollectableJump::Run);
}

// ---- Collactable ----

Collactable& Collactable::Open(DressPieceBehaviour& piece) {
  Player* player = Player::Instance(GetWorld());
  if (Dress* dress = player ? player->dress.Get() : nullptr) {
    dress->Open(piece);
  } else {
    Log::Write("Collactable " + Owner().Name() + ": no runner dress to open " + piece.getMyName() +
               " on");
  }
  return *this;
}

void Collactable::InVisible() {
  if (CollectableTrigger* t = activeTrigger.Get()) t->Owner().SetActive(false);
  Owner().SetActive(false);
}

// Finds the trigger whose piece has the same name, not the same object. Empty refs and triggers
// without a piece are passed over, the first match wins, and nullptr means no match.
CollectableTrigger* Collactable::GetDressPieceBehaviour(const DressPieceBehaviour& piece) {
  for (const Ref<CollectableTrigger>& r : collectableTriggers) {
    CollectableTrigger* t = r.Get();
    DressPieceBehaviour* own = t ? t->Piece() : nullptr;
    if (own && own->getMyName() == piece.getMyName()) return t;
  }
  return nullptr;
}

void Collactable::CloseActiveTrigger() {
  if (CollectableTrigger* t = activeTrigger.Get()) t->Owner().SetActive(false);
}

void Collactable::OnEnable() {
  Active();
}

void Collactable::Active() {
  // CollectableJump::SetPosition clears this flag, so enabling the carried collectable later does
  // not replace its chosen garment with a random one.
  if (!isOpenRandom) return;
  for (const Ref<CollectableTrigger>& r : collectableTriggers) {
    // A trigger that is already showing is kept and only gets a new material; no second one is
    // drawn.
    if (CollectableTrigger* t = r.Get(); t && t->Owner().ActiveInTree()) {
      t->Active(*this);
      return;
    }
  }
  CloseActiveTrigger();
  // The draw below indexes the list, so an empty one has to be turned away first.
  if (collectableTriggers.empty()) {
    Log::Write("Collactable " + Owner().Name() + " has no triggers to show");
    return;
  }
  int r = GetWorld().GetRandom().Range(0, static_cast<int>(collectableTriggers.size()));
  activeTrigger = collectableTriggers[static_cast<size_t>(r)];
  if (CollectableTrigger* t = activeTrigger.Get()) t->Active(*this);
}

// ---- CollectableTrigger ----

void CollectableTrigger::OnCreate() {
  collactable = Ref<Collactable>(GetComponentInParent<Collactable>(true));
  dressPiece = Ref<DressPieceBehaviour>(GetComponent<DressPieceBehaviour>());
  myCollider = Ref<Collider>(GetComponent<Collider>());
}

// Looks the piece up on demand, so it can be asked for before OnCreate has filled the field, as
// GetDressPieceBehaviour may do with a trigger not shown yet.
DressPieceBehaviour* CollectableTrigger::Piece() {
  if (!dressPiece) dressPiece = Ref<DressPieceBehaviour>(GetComponent<DressPieceBehaviour>());
  return dressPiece.Get();
}

Collider* CollectableTrigger::MyCollider() {
  if (!myCollider) myCollider = Ref<Collider>(GetComponent<Collider>());
  return myCollider.Get();
}

void CollectableTrigger::ColourSecondPiece() {
  DressPieceBehaviour* piece = Piece();
  if (DressPieceBehaviour* second = secondPiece.Get(); second && piece) {
    second->SetColor(piece->GetMyColor(0));
  }
}

// The second piece is coloured last because it copies the colour that SetRandomMaterial has just
// given the first.
void CollectableTrigger::Active(Collactable& collectable) {
  collactable = Ref<Collactable>(collectable);
  Owner().SetActive(true);
  if (DressPieceBehaviour* piece = Piece()) piece->SetRandomMaterial();
  ColourSecondPiece();
}

// Shows the garment in the colour of the given piece. The collider goes off before the object is
// shown, so it cannot be collected until CollectableJump::Landed turns it on again.
void CollectableTrigger::Active(DressPieceBehaviour& piece) {
  if (Collider* c = MyCollider()) c->SetEnabled(false);
  Owner().SetActive(true);
  if (DressPieceBehaviour* own = Piece()) own->SetColor(piece.GetMyColor(0));
  ColourSecondPiece();
}

void CollectableTrigger::OnTriggerEnter(Collider& /*other*/) {
  // A contact that arrives after the collectable went back to its pool is ignored.
  if (!Owner().ActiveInTree()) return;
  // The particle effect comes before the checks, so it plays even when no collectable or piece is
  // found.
  if (PoolManager* pools = PoolManager::Instance(GetWorld())) {
    pools->PullFromPool(PoolNames::collectableParticle, GetTransform().Position());
  }
  Collactable* owner = collactable.Get();
  DressPieceBehaviour* piece = Piece();
  if (!owner || !piece) {
    Log::Write("CollectableTrigger " + Owner().Name() + " has no collectable or no piece");
    return;
  }
  owner->Open(*piece).InVisible();
}

// ---- CollectableJump ----

CollectableJump& CollectableJump::SetPosition() {
  Collactable* carried = collactable.Get();
  if (!carried) {
    Log::Write("CollectableJump " + Owner().Name() + " carries no collectable");
    return *this;
  }
  // Stops the random choice and hides the last one, leaving the collectable ready for SetDress.
  carried->isOpenRandom = false;
  carried->CloseActiveTrigger();
  Player* player = Player::Instance(GetWorld());
  if (!player) {
    Log::Write("CollectableJump " + Owner().Name() + ": no runner to land ahead of");
    return *this;
  }
  Vec3 p = player->GetTransform().Position();
  Random& random = GetWorld().GetRandom();
  // x is drawn as a track position, not as an offset from the runner, while the distance is added
  // to the runner's z: a runner at z 40 and a draw of 12 give 52.
  float x = random.Range(xBorder.min, xBorder.max);
  float d = random.Range(zDistance.min, zDistance.max);
  GetTransform().SetPosition({x, p.y, p.z + d});
  return *this;
}

// Call it after SetPosition, whose CloseActiveTrigger could otherwise hide the garment chosen
// here. The chosen trigger is not stored as the collectable's activeTrigger, so a garment from an
// earlier call is found only by going through the whole list.
CollectableJump& CollectableJump::SetDress(DressPieceBehaviour& piece) {
  Log::Note("Dress Name " + piece.getMyName());
  Collactable* carried = collactable.Get();
  myCollectableTrigger =
      Ref<CollectableTrigger>(carried ? carried->GetDressPieceBehaviour(piece) : nullptr);
  CollectableTrigger* trigger = myCollectableTrigger.Get();
  if (!trigger) {
    Log::Write("CollectableJump " + Owner().Name() + " has no trigger for " + piece.getMyName());
    return *this;
  }
  // A stale garment from an earlier drop must not fly along, collectable in flight.
  for (const Ref<CollectableTrigger>& r : carried->collectableTriggers) {
    if (CollectableTrigger* t = r.Get(); t && t != trigger) t->Owner().SetActive(false);
  }
  trigger->Active(piece);
  if (SceneObject* child = myChildJumpObject.Get()) {
    // The jump starts from where the given piece is now.
    child->GetTransform().SetPosition(piece.GetTransform().Position());
  }
  return *this;
}

void CollectableJump::Run() {
  SceneObject* child = myChildJumpObject.Get();
  if (!child) {
    Log::Write("CollectableJump " + Owner().Name() + " has no jump child; it lands at once");
    Landed();
    return;
  }
  // Shrunk to nothing before the owner is shown, so the child does not flash at full size; the arc
  // ends at scale 1.
  child->GetTransform().SetLocalScale({0, 0, 0});
  Owner().SetActive(true);
  OnStart.Invoke();
  ArcJump arc;
  arc.apex = {0, 1, 0};
  arc.apexSeconds = 0.5f;
  arc.landing = {0, 0, 0};
  arc.endScale = {1, 1, 1};
  arc.speed = speed;
  StartRoutine(JumpAlongArc(Ref<SceneObject>(*child), arc, [this] { Landed(); }));
}

// Turns on the collider that Active(piece) turned off. If SetDress found no trigger, only onEnd is
// raised.
void CollectableJump::Landed() {
  if (CollectableTrigger* t = myCollectableTrigger.Get()) {
    if (Collider* c = t->MyCollider()) c->SetEnabled(true);
  }
  onEnd.Invoke();
}

}  // namespace seam
