#include "finish/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterFinish(TypeRegistry& types);
void RegisterFinishBar(TypeRegistry& types);
void RegisterFinishGate(TypeRegistry& types);
void RegisterFinishLine(TypeRegistry& types);
void RegisterFinishModel(TypeRegistry& types);
void RegisterFinishModelController(TypeRegistry& types);
void RegisterFinishScore(TypeRegistry& types);
void RegisterScorePanel(TypeRegistry& types);

namespace finish {

void RegisterTypes(TypeRegistry& types) {
  RegisterFinish(types);
  RegisterFinishBar(types);
  RegisterFinishGate(types);
  RegisterFinishLine(types);
  RegisterFinishModel(types);
  RegisterFinishModelController(types);
  RegisterFinishScore(types);
  RegisterScorePanel(types);
}

}  // namespace finish
}  // namespace seam
