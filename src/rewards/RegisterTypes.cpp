#include "rewards/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterCoinController(TypeRegistry& types);
void RegisterCountingAnim(TypeRegistry& types);
void RegisterTotalDimaondAnim(TypeRegistry& types);

namespace rewards {

void RegisterTypes(TypeRegistry& types) {
  RegisterCoinController(types);
  RegisterCountingAnim(types);
  RegisterTotalDimaondAnim(types);
}

}  // namespace rewards
}  // namespace seam
