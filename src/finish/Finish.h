#pragma once
// The scene's finish: the events of the end of a run. Passing the finish gate raises
// enterGate and then hides the runner; the score bar's rest raises onBarStop, which runs the
// game manager's win, at most once per scene however often the bar comes to rest.

#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"

namespace seam {

class Finish : public Component, public Singleton<Finish> {
 public:
  SceneEvent<> enterGate;
  SceneEvent<> onBarStop;

  // All enterGate listeners run to completion before the runner is hidden.
  void InvokeEnterGate();

  void OnCreate() override;
  void OnFirstRun() override;

 private:
  Connection winConnection;
  bool winRaised = false;
};

}  // namespace seam
