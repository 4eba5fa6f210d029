#pragma once
// A gate that colours the whole dress: on contact every piece that takes gate colours is
// coloured (and so shown), and the gate's parent object is hidden half a second later. The
// gate shows its own colour on its renderers and particles from the moment it is created.

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "track/Gate.h"

namespace seam {

class ColorGate : public Gate {
 public:
  static constexpr double kHideSeconds = 0.5;

  // Hidden kHideSeconds after a contact.
  Ref<SceneObject> myParent;
  Rgba color = Rgba::White();
  // Material 0 of each takes `color` when the gate is created; may be empty.
  std::vector<Ref<Renderer>> renderers;
  Ref<ParticleEmitter> myParticleSystem;

  void Run() override;
  void OnCreate() override;

 private:
  Routine HideParent();
};

}  // namespace seam
