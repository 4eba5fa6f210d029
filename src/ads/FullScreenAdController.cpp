/*
 * Keeps one full-screen ad loaded for the derived controllers, driven by SDK callbacks and the
 * frame tick. SetUp starts the first load, OnLoadDone either holds the ad or starts a retry
 * countdown, and OnFrame starts the next load when the held ad has ended or the countdown runs
 * out. Callbacks carry a load number or an ad pointer, by which outdated ones are told apart.
 */
#include "ads/FullScreenAdController.h"

#include <algorithm>
#include <utility>

#include "ads/AdsID.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace seam {

AdsSdk& FullScreenAdController::Sdk() {
  return AdsSdk::Of(GetWorld());
}

bool FullScreenAdController::FullScreenShowing() {
  return Sdk().Screen().fullScreen;
}

std::optional<float> FullScreenAdController::RetryIn() const {
  if (retryLeft_ < 0) return std::nullopt;
  return retryLeft_;
}

void FullScreenAdController::SetUp() {
  AdsSdk& sdk = Sdk();
  sdk.SetPauseGameWhileFullScreen(true);
  RequestConfiguration configuration;
  configuration.childDirected = ChildDirectedTreatment::Unspecified;
  configuration.testDeviceIds = {kSimulatorDeviceId, AdsID::getTestDeviceID()};
  sdk.SetRequestConfiguration(std::move(configuration));
  sdk.Initialise([] {});
  LoadAd();
}

void FullScreenAdController::LoadAd() {
  if (inFlight_) return;
  if (heldAd_) {
    heldAd_->Destroy();
    heldAd_.reset();
  }
  AdRequest request;
  request.keywords.push_back(AdsID::getKeyword());
  // Set before the SDK is called: if the load completed inside that call, setting it afterwards
  // would leave it true and block further loads.
  inFlight_ = true;
  retryLeft_ = -1;
  ++loadsStarted_;
  const uint64_t load = ++loadGeneration_;
  auto done = [self = Ref<FullScreenAdController>(this), load](std::shared_ptr<FullScreenAd> ad,
                                                               std::optional<AdError> error) {
    if (self) {
      self->OnLoadDone(load, std::move(ad), std::move(error));
    } else if (ad) {
      ad->Destroy();  // the controller is gone: nobody will show or free it
    }
  };
  if (kind_ == AdKind::Rewarded) {
    Sdk().LoadRewarded(AdsID::getRewardedID(), std::move(request), std::move(done));
  } else {
    Sdk().LoadInterstitial(AdsID::getInterstitialID(), std::move(request), std::move(done));
  }
}

void FullScreenAdController::OnLoadDone(uint64_t load, std::shared_ptr<FullScreenAd> ad,
                                        std::optional<AdError> error) {
  // inFlight_ is left alone here, since it belongs to the newer load.
  if (load != loadGeneration_) {
    if (ad) ad->Destroy();
    return;
  }
  inFlight_ = false;
  if (ad && !error) {
    nextRetryDelay_ = kFirstRetrySeconds;
    RegisterReloadHandler(ad);
    heldAd_ = std::move(ad);
    return;
  }
  if (ad) ad->Destroy();
  retryLeft_ = nextRetryDelay_;
  // The first failure waits 1 s and stores 2; the seventh waits 64 s, and min(128, 64) keeps it
  // there.
  nextRetryDelay_ = std::min(nextRetryDelay_ * 2, kLongestRetrySeconds);
}

void FullScreenAdController::RegisterReloadHandler(const std::shared_ptr<FullScreenAd>& ad) {
  // The raw pointer is only compared, never followed. Capturing the shared pointer in the ad's own
  // callbacks would make the ad keep itself alive.
  const FullScreenAd* raw = ad.get();
  ad->onClosed = [self = Ref<FullScreenAdController>(this), raw] {
    if (self) self->OnHeldAdEnded(raw, false);
  };
  ad->onFailedToShow = [self = Ref<FullScreenAdController>(this), raw](const AdError&) {
    if (self) self->OnHeldAdEnded(raw, true);
  };
}

void FullScreenAdController::OnHeldAdEnded(const FullScreenAd* ad, bool failedToShow) {
  // A close and a failure of the same ad, or events of an ad already replaced, start no
  // second load: only the ad still held asks for one, and the ask waits for the next frame.
  if (!heldAd_ || heldAd_.get() != ad || reloadDue_) return;
  // Set before the handlers run, so an end event raised from within them is dropped above.
  reloadDue_ = true;
  OnAdEnded(failedToShow);
  if (!failedToShow) onAdClosed.Invoke();
}

void FullScreenAdController::OnFrame() {
  if (reloadDue_) {
    reloadDue_ = false;
    LoadAd();
  }
  if (retryLeft_ >= 0) {
    retryLeft_ -= GetWorld().UnscaledFrameTime();
    if (retryLeft_ <= 0) {
      // Cleared here as well because LoadAd returns early, without touching it, while a load is in
      // flight.
      retryLeft_ = -1;
      LoadAd();
    }
  }
}

}  // namespace seam
