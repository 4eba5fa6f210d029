/*
 * Passes the gate's contact on to the finish, looked up anew on each run; a scene without one gets
 * a log line and the runner stays as it is.
 */
#include "finish/FinishGate.h"

#include "finish/Finish.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterFinishGate(TypeRegistry& types) {
  RegisterComponent<FinishGate, Gate>(types, "FinishGate");
}

void FinishGate::Run() {
  if (Finish* finish = Finish::Instance(GetWorld())) {
    finish->InvokeEnterGate();
  } else {
    Log::Write("Finish gate " + EscapeText(Owner().Name()) + ": the scene has no finish");
  }
}

}  // namespace seam
