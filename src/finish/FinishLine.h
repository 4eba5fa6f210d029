#pragma once
// The finish line: a contact stops the runner's own running and steering and pulls the entering
// body straight towards the finish gate at `speed` units per second, holding it there until
// the gate has been passed. Once the gate is passed, every pull of this line ends for good.

#include "platform/events/SceneEvent.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "track/Dedector.h"

namespace seam {

class FinishLine : public Dedector {
 public:
  Ref<SceneObject> finishGate;
  // World units per second; must be above 0 (a pull without speed lands at once).
  float speed = 1;
  bool isStop = false;

  // Starts the pull of `otherTransform` towards the gate.
  void Run(Transform& otherTransform);
  void Stop();

  void OnFirstRun() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Routine Move(Ref<SceneObject> body);
  Connection stopConnection;
};

}  // namespace seam
