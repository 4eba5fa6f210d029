#pragma once
// A gate that irons the runner's worn pieces (their normal maps go) at every contact.

#include "track/Gate.h"

namespace seam {

class IronGate : public Gate {
 public:
  void Run() override;
};

}  // namespace seam
