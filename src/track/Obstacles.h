#pragma once
// Obstacles on the track knock the runner back (its damageAnim). An ObstacleTrigger also knocks
// one worn droppable piece off, which a pooled jump object carries back onto the track ahead;
// an ObstacleDropTrigger only knocks back. None keeps state or hides on contact: every contact
// knocks back again.

#include "platform/scene/Component.h"
#include "track/Trigger.h"

namespace seam {

class Collider;

class Obstacle : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

class ObstacleTrigger : public Trigger {
 public:
  void Run() override;
  // Knocks one worn droppable piece off. The jump object and the trigger that can carry the
  // piece are looked up first; only when both exist is the piece hidden and launched, so a
  // garment is never lost.
  void Drop();

 private:
  // The position, among the droppable worn pieces, of the piece dropped last.
  int randomIndex = 0;
};

class ObstacleDropTrigger : public Trigger {
 public:
  void Run() override;
};

// Starts a knock-back on the runner's damageAnim; logs when there is none to start.
void KnockBackRunner(const Component& obstacle);

}  // namespace seam
