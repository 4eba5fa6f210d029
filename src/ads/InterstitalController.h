#pragma once
// Keeps one interstitial loaded (set up when it first runs) and shows it on request when it is
// ready and no other full-screen ad is in front; otherwise the request does nothing.

#include "ads/FullScreenAdController.h"

namespace seam {

class InterstitalController : public FullScreenAdController {
 public:
  InterstitalController() : FullScreenAdController(AdKind::Interstitial) {}

  // True when an interstitial was shown.
  bool Show();
  void OnFirstRun() override;
};

}  // namespace seam
