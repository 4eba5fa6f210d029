#include "rewards/screen/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterBarScaleAds(TypeRegistry& types);
void RegisterPointer(TypeRegistry& types);
void RegisterRewardedUI(TypeRegistry& types);

namespace rewards::screen {

void RegisterTypes(TypeRegistry& types) {
  RegisterBarScaleAds(types);
  RegisterPointer(types);
  RegisterRewardedUI(types);
}

}  // namespace rewards::screen
}  // namespace seam
