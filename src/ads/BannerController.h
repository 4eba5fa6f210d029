#pragma once
// Requests the banner at the bottom of the screen once, when it first runs, and leaves it to
// the SDK: it is never hidden, reloaded or destroyed by the game.

#include <memory>

#include "platform/ads/AdsSdk.h"
#include "platform/scene/Component.h"

namespace seam {

class BannerController : public Component {
 public:
  void Request();
  void OnFirstRun() override;

 private:
  std::shared_ptr<BannerView> bannerView;
};

}  // namespace seam
