#pragma once
// The finish gate: passing it hands the run over to the finish (enterGate, then the runner is
// hidden). Like every gate it acts twice per contact; the second passage changes nothing more.

#include "track/Gate.h"

namespace seam {

class FinishGate : public Gate {
 public:
  void Run() override;
};

}  // namespace seam
