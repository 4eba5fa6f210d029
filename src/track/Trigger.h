#pragma once
// A detector with an action: every contact with its object's trigger volume raises the enter
// event and then runs the action. No contact is filtered by what entered; the scene's layers
// decide which bodies can touch. There is no once-only guard: each contact reacts.

#include "track/Dedector.h"

namespace seam {

class Collider;

class Trigger : public Dedector {
 public:
  virtual void Run() = 0;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace seam
