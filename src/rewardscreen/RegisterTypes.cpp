#include "rewardscreen/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterBarScaleAds(TypeRegistry& types);
void RegisterPointer(TypeRegistry& types);
void RegisterRewardedUI(TypeRegistry& types);

namespace rewardscreen {

void RegisterTypes(TypeRegistry& types) {
  RegisterBarScaleAds(types);
  RegisterPointer(types);
  RegisterRewardedUI(types);
}

}  // namespace rewardscreen
}  // namespace seam
