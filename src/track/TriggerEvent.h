#pragma once
// Three events held by value: entering, staying and leaving. A copy shares the three events
// (and so their listeners) with the record it was copied from.

#include "platform/events/SceneEvent.h"

namespace seam {

struct TriggerEvent {
  SceneEvent<> onEnter;
  SceneEvent<> onStay;
  SceneEvent<> onExit;

  void InvokeOnEnter() const { onEnter.Invoke(); }
  void InvokeOnStay() const { onStay.Invoke(); }
  void InvokeOnExit() const { onExit.Invoke(); }
};

}  // namespace seam
