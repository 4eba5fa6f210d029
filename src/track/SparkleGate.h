#pragma once
// A gate that makes the runner's worn pieces sparkle (one log line per worn piece per run).

#include "track/Gate.h"

namespace seam {

class SparkleGate : public Gate {
 public:
  void Run() override;
};

}  // namespace seam
