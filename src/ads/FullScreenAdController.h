#pragma once
// What the interstitial and rewarded controllers share: the SDK set-up, and keeping one ad of
// their kind loaded. At most one load is in flight; a failed load is tried again after a delay
// that doubles from 1 s to 64 s (game frames' unscaled time) and starts again at 1 s after a
// success, never given up; a closed or failed-to-show ad is replaced by a load on the next frame,
// outside the ad's own handler; callbacks of an ad or a load that has since been replaced are
// ignored. All SDK callbacks arrive on the main thread. `onAdClosed` is raised when the player
// closes the held ad (not when it fails to show), after the controller's own handling.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ads/AdsSdk.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"

namespace seam {

class FullScreenAdController : public Component {
 public:
  static constexpr float kFirstRetrySeconds = 1;
  static constexpr float kLongestRetrySeconds = 64;

  SceneEvent<> onAdClosed;

  bool HasAd() const { return static_cast<bool>(heldAd_); }
  bool LoadInFlight() const { return inFlight_; }
  // Seconds until the next try after a failed load; nothing while none is waiting.
  std::optional<float> RetryIn() const;
  int LoadsStarted() const { return loadsStarted_; }

  void OnFrame() override;

 protected:
  explicit FullScreenAdController(AdKind kind) : kind_(kind) {}

  // Pause option, test devices, request configuration, initialisation, then the first load at
  // once (not waiting for the initialisation to complete).
  void SetUp();
  void LoadAd();
  AdsSdk& Sdk();
  // True while any full-screen ad is in front.
  bool FullScreenShowing();
  // Called after the held ad closed or failed to show, before the reload is due.
  virtual void OnAdEnded(bool /*failedToShow*/) {}

  std::shared_ptr<FullScreenAd> heldAd_;

 private:
  void OnLoadDone(uint64_t load, std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error);
  void RegisterReloadHandler(const std::shared_ptr<FullScreenAd>& ad);
  void OnHeldAdEnded(const FullScreenAd* ad, bool failedToShow);

  AdKind kind_;
  uint64_t loadGeneration_ = 0;
  bool inFlight_ = false;
  bool reloadDue_ = false;
  float nextRetryDelay_ = kFirstRetrySeconds;
  float retryLeft_ = -1;
  int loadsStarted_ = 0;
};

}  // namespace seam
