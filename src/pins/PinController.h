#pragma once
// The runner's pins: body slots filled in order, then front pins once every slot is shown.
// Each arrival of a picked-up pin calls the next free one to the arrival pose; the tailor gate
// hides them all, after which the slots fill again from the first.

#include <vector>

#include "pins/Pin.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class PinController : public Component {
 public:
  // The body slots, in the order they are filled.
  std::vector<Ref<Pin>> pins;
  // Used while every body slot is shown; they hide themselves when their flight ends.
  std::vector<Ref<Pin>> frontPins;

  // A free pin (not active-and-enabled) takes the arrival pose of `pin` and eases into place;
  // with none free nothing moves. Entries that are gone are passed over.
  void CallPin(Transform& pin);
  void DisableAllPins();
};

}  // namespace seam
