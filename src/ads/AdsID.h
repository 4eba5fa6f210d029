#pragma once
// The ad configuration supplied with the build: the three ad unit identifiers, the test device
// and the one request keyword of the full-screen requests.

#include <string>

#include "platform/scene/Component.h"

namespace seam {

class AdsID : public Component {
 public:
  static std::string getBannerID() { return "seamline-banner-0001"; }
  static std::string getInterstitialID() { return "seamline-interstitial-0001"; }
  static std::string getRewardedID() { return "seamline-rewarded-0001"; }
  static std::string getTestDeviceID() { return "seamline-test-device-0001"; }
  static std::string getKeyword() { return "fashion"; }
};

}  // namespace seam
