/*
 * A contact starts the ride; from then on each frame copies the steered body's x and z to the
 * vehicle and publishes the change in x as the runner's swap. The state moves one way, from
 * waiting through riding_ to done_, and only with both flags false can a contact board. The runner
 * is looked up anew each time, so no pointer to it is kept between frames.
 */
#include "movement/Ride.h"

#include "movement/Player.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterRide(TypeRegistry& types) {
  RegisterComponent<Ride, Component>(types, "Ride")
      .Field("distance", &Ride::distance)
      .Field("onBoard", &Ride::onBoard);
}

namespace {
// The object the runner's steering moves sideways, or null.
SceneObject* SteeredBody(Player& player) {
  return player.swerve.moveTransform.Get();
}
}  // namespace

void Ride::OnTriggerEnter(Collider& /*other*/) {
  // Boards once: a second contact (the body leaving and entering again) changes nothing.
  if (riding_ || done_) return;
  Player* player = Player::Instance(GetWorld());
  SceneObject* body = player ? SteeredBody(*player) : nullptr;
  // Neither flag is set yet, so a later contact can still board.
  if (!body) return;
  riding_ = true;
  const Vec3 p = body->GetTransform().Position();
  boardZ_ = p.z;
  // Starting from the boarding x makes the first swap the movement since contact, not the whole x
  // position.
  lastX_ = p.x;
  onBoard.Invoke();
}

void Ride::OnFrame() {
  if (!riding_) return;
  Player* player = Player::Instance(GetWorld());
  SceneObject* body = player ? SteeredBody(*player) : nullptr;
  if (!body) {
    riding_ = false;
    done_ = true;
    return;
  }
  const Vec3 p = body->GetTransform().Position();
  Transform& self = Owner().GetTransform();
  self.SetPosition(Vec3(p.x, self.Position().y, p.z));
  player->swap = p.x - lastX_;
  lastX_ = p.x;
  // Boarded at z 10 with distance 30, she steps off in the first frame that finds her at z 40 or
  // beyond. The check follows the swap write so that StepOff's 0 is the value that stays.
  if (p.z - boardZ_ >= distance || player->isStop) StepOff();
}

void Ride::StepOff() {
  riding_ = false;
  done_ = true;
  if (Player* player = Player::Instance(GetWorld())) player->swap = 0;
}

}  // namespace seam
