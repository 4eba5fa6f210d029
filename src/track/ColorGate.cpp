/*
 * Colours the gate's own renderers and particles when it is created, and on a contact colours the
 * runner's dress before hiding the gate's parent after a delay.
 */
#include "track/ColorGate.h"

#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"
#include "track/GateTarget.h"

namespace seam {

void RegisterColorGate(TypeRegistry& types) {
  RegisterComponent<ColorGate, Gate>(types, "ColorGate")
      .Field("myParent", &ColorGate::myParent)
      .Present()
      .Field("color", &ColorGate::color)
      .Field("renderers", &ColorGate::renderers)
      .Field("myParticleSystem", &ColorGate::myParticleSystem);
}

void ColorGate::OnCreate() {
  // An unset renderer is skipped silently and one without a first material is logged; the others
  // are still coloured.
  for (const Ref<Renderer>& renderer : renderers) {
    if (!renderer) continue;
    auto& materials = renderer->Materials();
    if (materials.empty() || !materials[0]) {
      Log::Write("ColorGate " + EscapeText(Owner().Name()) + ": renderer on " +
                 EscapeText(renderer->Owner().Name()) + " has no material to colour");
      continue;
    }
    // Only slot 0 changes, so further materials on the renderer keep their own look.
    materials[0]->color = color;
  }
  if (myParticleSystem) {
    myParticleSystem->startColor = color;
  } else {
    Log::Write("ColorGate " + EscapeText(Owner().Name()) + " has no particle system to colour");
  }
}

void ColorGate::Run() {
  if (Dress* dress = GateTarget::RunnerDress(*this)) dress->Color(color);
  // Also without a runner. Both runs of a contact start one; the second finds the parent hidden.
  StartRoutine(HideParent());
}

Routine ColorGate::HideParent() {
  co_await Seconds(kHideSeconds);
  // Tested after the wait, because the parent may have gone in the meantime.
  if (myParent) myParent->SetActive(false);
}

}  // namespace seam
