#include "ads/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterAdsController(TypeRegistry& types);
void RegisterAdsID(TypeRegistry& types);
void RegisterBannerController(TypeRegistry& types);
void RegisterInterstitalController(TypeRegistry& types);
void RegisterRewardedController(TypeRegistry& types);

namespace ads {

void RegisterTypes(TypeRegistry& types) {
  RegisterAdsController(types);
  RegisterAdsID(types);
  RegisterBannerController(types);
  RegisterInterstitalController(types);
  RegisterRewardedController(types);
}

}  // namespace ads
}  // namespace seam
