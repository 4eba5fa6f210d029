#pragma once
// Deactivates its own object `time` seconds after each activation (a pooled copy goes back to
// its pool that way). Deactivating the object earlier ends the wait; the next activation starts
// a full one. A time of 0 still waits for a later frame.

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

namespace seam {

class DisableTimer : public Component {
 public:
  float time = 1;

  void OnEnable() override;

 private:
  Routine DisableAfterTime();
};

}  // namespace seam
