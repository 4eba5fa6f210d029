/*
 * Raises the bar in a routine that spreads the growth over frames, then waits and signals the
 * finish. Target only starts the routine. A missing bar or an unusable speed shortens the rise but
 * still leads to the wait and the stop event.
 */
#include "finish/FinishBar.h"

#include <cmath>

#include "finish/Finish.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterFinishBar(TypeRegistry& types) {
  RegisterComponent<FinishBar, Component>(types, "FinishBar")
      .Field("bar", &FinishBar::bar)
      .Present()
      .Field("speed", &FinishBar::speed)
      .Positive()
      .Method("Target", &FinishBar::Target);
}

void FinishBar::Target(float targetUp) {
  StartRoutine(Rise(targetUp));
}

Routine FinishBar::Rise(float targetUp) {
  if (!bar) {
    // The level still ends: the rest and the stop event follow as if the bar had risen.
    Log::Write("Finish bar " + EscapeText(Owner().Name()) + " has no bar to raise");
  } else {
    Vec3 s = bar->GetTransform().LocalScale();
    const bool grows = speed > 0 && std::isfinite(speed);
    if (!grows) {
      Log::Write("Finish bar " + EscapeText(Owner().Name()) +
                 " rises without a positive speed: it is set " + "to its height at once");
    }
    // The bar is tested again on each pass because it can go away while the routine waits for the
    // next frame. A target at or below the present height skips the loop, and the bar is set to it
    // at once.
    while (grows && bar && bar->GetTransform().LocalScale().y < targetUp) {
      s.y += GetWorld().FrameTime() * speed;
      bar->GetTransform().SetLocalScale(s);
      co_await EndOfFrame();
    }
    if (bar) {
      // Frame steps can overshoot: from 2.9 at speed 1, a frame of 0.2 seconds gives 3.1 for a
      // target of 3, and this brings it back to 3.
      s.y = targetUp;
      bar->GetTransform().SetLocalScale(s);
    }
  }
  co_await Seconds(kRestSeconds);
  if (Finish* finish = Finish::Instance(GetWorld())) {
    finish->onBarStop.Invoke();
  } else {
    Log::Write("Finish bar " + EscapeText(Owner().Name()) + ": the scene has no finish to tell");
  }
}

}  // namespace seam
