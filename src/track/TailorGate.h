#pragma once
// A gate that tailors the runner's dress (the orbit effect plays and the worn pieces move back
// into place) and then hides all of the runner's pins, body slots and front pins alike.

#include "track/Gate.h"

namespace seam {

class TailorGate : public Gate {
 public:
  void Run() override;
};

}  // namespace seam
