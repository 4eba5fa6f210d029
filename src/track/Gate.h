#pragma once
// The base of every gate. Its enter handling runs the gate's action before raising the event,
// and the trigger's contact rule runs the action once more after it: one contact runs the
// action, the enter listeners, then the action again. Gate actions give the same end state
// when repeated.

#include "track/Trigger.h"

namespace seam {

class Gate : public Trigger {
 public:
  void InvokeOnEnter() override;
};

}  // namespace seam
