#pragma once
// A pin lying on the track. The first contact with its trigger volume makes it chase the
// runner's pin target; it is picked up at most once, so later contacts (also the one with the
// pin point while it chases) change nothing. Which bodies can touch it is up to the layers.

#include "pins/Pin.h"

namespace seam {

class Collider;

class PinCollectable : public Pin {
 public:
  // Set at the pick-up; never reset.
  bool isCollect = false;

  void DestroyAnim() override;
  Pin& SetStartTransform(Vec3 _pos, Quat _rot, Vec3 _scale) override;
  Pin& SetTarget(Vec3 _pos, Quat _rot, Vec3 _scale) override;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace seam
