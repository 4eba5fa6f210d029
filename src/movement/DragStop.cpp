/*
 * Runs one stop as a small state machine: OnTriggerEnter starts the wait and holds the player,
 * OnFrame shows the surface, watches for the first movement and decides when to end, and Go
 * releases the player. The waiting_ flag gates the per-frame work, and done_ keeps the stop from
 * starting a second time.
 */
#include "movement/DragStop.h"

#include "movement/Player.h"
#include "platform/input/Input.h"
#include "platform/render/Animator.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterDragStop(TypeRegistry& types) {
  RegisterComponent<DragStop, Component>(types, "DragStop")
      .Field("surface", &DragStop::surface)
      .Field("dragged", &DragStop::dragged)
      .Field("hint", &DragStop::hint)
      .Field("waitSeconds", &DragStop::waitSeconds)
      .Field("grabClip", &DragStop::grabClip);
}

namespace {
void PlayRunnerClip(Player& player, const char* clip) {
  if (Animator* animator = player.Owner().GetComponentInChildren<Animator>()) animator->Play(clip);
}
}  // namespace

namespace {
void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void DragStop::PlayGrabClip(SceneObject& d) {
  if (grabClip.empty()) return;
  for (Animator* animator : d.GetComponentsInChildren<Animator>()) {
    if (animator->HasClip(grabClip)) animator->Play(grabClip);
  }
}

void DragStop::OnTriggerEnter(Collider& /*other*/) {
  if (waiting_ || done_) return;
  Player* player = Player::Instance(GetWorld());
  // Returning before waiting_ is set leaves the stop unused, so a later entry can still start it.
  if (!player || player->isStop) return;
  waiting_ = true;
  waited_ = 0;
  player->StopMoveFoward();
  player->HoldSteering(true);
  PlayRunnerClip(*player, "Idle");
  SetShown(hint, true);
}

void DragStop::OnFrame() {
  if (!waiting_) return;
  // Time counts from the entry, so the seconds before the surface is shown use up part of
  // waitSeconds.
  waited_ += GetWorld().FrameTime();
  SceneObject* d = dragged.Get();
  if (!surfaceShown_ && GetWorld().GetSystem<Input>().TouchCount() == 0) {
    surfaceShown_ = true;
    SetShown(surface, true);
    // The position is taken as the surface appears, so movement before that does not count as a
    // grab.
    if (d) waitedAt_ = d->GetTransform().Position();
  }
  if (surfaceShown_ && !grabbed_ && d && d->GetTransform().Position() != waitedAt_) {
    grabbed_ = true;
    PlayGrabClip(*d);
  }
  // Without a dragged object the wait ends in its first frame.
  if (!d || !d->ActiveInTree() || waited_ >= waitSeconds) Go();
}

void DragStop::Go() {
  waiting_ = false;
  done_ = true;
  surfaceShown_ = false;
  SetShown(surface, false);
  SetShown(hint, false);
  if (Player* player = Player::Instance(GetWorld())) {
    player->ContinueMoveFoward();
    player->HoldSteering(false);
    PlayRunnerClip(*player, "Run");
  }
}

}  // namespace seam
