/*
 * Pulls the entering body to the gate with a routine that lasts until Stop is called. A contact
 * halts the player's own motion and starts Move; the finish's enterGate event calls Stop. The two
 * meet in isStop, which nothing here clears, so a pull started after the gate was passed ends
 * before its first step.
 */
#include "finish/FinishLine.h"

#include <cmath>

#include "finish/Finish.h"
#include "movement/Player.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/easing/Easing.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterFinishLine(TypeRegistry& types) {
  RegisterComponent<FinishLine, Dedector>(types, "FinishLine")
      .Field("finishGate", &FinishLine::finishGate)
      .Present()
      .Field("speed", &FinishLine::speed)
      .Positive()
      .Method("Stop", &FinishLine::Stop);
}

void FinishLine::OnFirstRun() {
  if (Finish* finish = Finish::Instance(GetWorld())) {
    stopConnection = finish->enterGate.AddListener([self = Ref<FinishLine>(this)] {
      if (self) self->Stop();
    });
  }
}

void FinishLine::OnTriggerEnter(Collider& other) {
  InvokeOnEnter();
  if (!finishGate) {
    // Stopping the runner with nowhere to pull it would end the run where it stands.
    Log::Write("Finish line " + EscapeText(Owner().Name()) +
               " has no finish gate: the runner runs on");
    return;
  }
  if (Player* player = Player::Instance(GetWorld())) player->isStop = true;
  Run(other.Owner().GetTransform());
}

void FinishLine::Run(Transform& otherTransform) {
  // Handed over as a Ref, since the pull lasts many frames and the object may go away meanwhile; a
  // plain Transform reference could not be tested for that.
  StartRoutine(Move(Ref<SceneObject>(&otherTransform.Owner())));
}

void FinishLine::Stop() {
  isStop = true;
}

Routine FinishLine::Move(Ref<SceneObject> body) {
  if (!body || !finishGate) co_return;
  const Vec3 gate = finishGate->GetTransform().Position();
  // The body keeps its own height: a body at (0, 1, 0) and a gate at (2, 5, 9) give (2, 1, 9). The
  // point is computed once, so a gate that moves later is not followed.
  const Vec3 destination(gate.x, body->GetTransform().Position().y, gate.z);
  const bool moves = speed > 0 && std::isfinite(speed);
  if (!moves && !isStop) {
    Log::Write("Finish line " + EscapeText(Owner().Name()) +
               " pulls without a positive speed: the runner " + "is put at the gate at once");
  }
  // Arrival does not end the loop: the body is held at the destination frame by frame until isStop
  // is set or the body is gone.
  while (!isStop && body) {
    Transform& t = body->GetTransform();
    if (moves) {
      MoveWorldPositionTowards(t, destination, GetWorld().FrameTime() * speed);
    } else {
      t.SetPosition(destination);
    }
    co_await EndOfFrame();
  }
}

}  // namespace seam
