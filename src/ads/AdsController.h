#pragma once
// The facade of the three ad controllers: a singleton that survives scene loads together with
// the controllers on or below its object, so loaded ads and the banner carry over from level to
// level. A facade that comes with a later scene removes its whole object. It must come first on
// its object, so that a removed facade's controllers never set up.

#include <string>

#include "ads/BannerController.h"
#include "ads/InterstitalController.h"
#include "ads/RewardedController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"
#include "platform/scene/Ref.h"

namespace seam {

class AdsController : public Component, public Singleton<AdsController> {
 public:
  Ref<BannerController> bannerController;
  Ref<InterstitalController> interstitalController;
  Ref<RewardedController> rewardedController;

  void ShowRewarded(std::string dataName, int value);
  void ShowInterstital();

  void OnCreate() override;
};

}  // namespace seam
