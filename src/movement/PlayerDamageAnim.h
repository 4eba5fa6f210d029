#pragma once
// The runner's knock-back: for playTime seconds it pushes its own object backwards along its
// facing at moveSpeed while the shake camera's noise channel runs at shakeFrequence. Every
// start runs a knock-back of its own: overlapping ones add up, and the first to end stills the
// camera while the others go on pushing. Hiding the runner ends them at once, without the
// final stilling and onEnd.

#include "platform/events/SceneEvent.h"
#include "platform/render/CameraRig.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"

namespace seam {

class PlayerDamageAnim : public Component {
 public:
  Ref<CameraRig> shakeCamera;

  // Starts a knock-back.
  void Rebound();

  void OnCreate() override;

 private:
  friend void RegisterPlayerDamageAnim(TypeRegistry& types);
  void SetShake(float frequencyGain);

  float moveSpeed = 0;
  float shakeFrequence = 0.15f;
  float playTime = 0;
  SceneEvent<> onStart;
  SceneEvent<> onEnd;
  // The rig whose noise channel shakes; taken from shakeCamera when the component is created.
  Ref<CameraRig> perlin;
};

}  // namespace seam
