#include "finish/FinishGate.h"

#include "finish/Finish.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(FinishGate, Gate) {}

void FinishGate::Run() {
  if (Finish* finish = Finish::Instance(GetWorld())) {
    finish->InvokeEnterGate();
  } else {
    Log::Write("Finish gate " + EscapeText(Owner().Name()) + ": the scene has no finish");
  }
}

}  // namespace seam
