/*
 * Registers the ad components with their fields and methods, and carries out the facade, the
 * banner and the showing of both full-screen ads. A rewarded show goes from the facade to
 * ShowRewardedInterstitialAd, which records a request in shown_ and hands the SDK a callback
 * carrying that request's id. The reward report and the end of the ad then arrive separately, in
 * either order, and meet in shown_, whose paid and ended flags decide what the caller's handler is
 * told.
 */
#include <exception>
#include <utility>

#include "ads/AdsController.h"
#include "ads/AdsID.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

void RegisterAdsController(TypeRegistry& types) {
  RegisterComponent<AdsController, Component>(types, "AdsController")
      .Field("bannerController", &AdsController::bannerController)
      .Present()
      .Field("interstitalController", &AdsController::interstitalController)
      .Present()
      .Field("rewardedController", &AdsController::rewardedController)
      .Present()
      .Method("ShowInterstital", &AdsController::ShowInterstital);
}
void RegisterAdsID(TypeRegistry& types) {
  RegisterComponent<AdsID, Component>(types, "AdsID");
}
void RegisterBannerController(TypeRegistry& types) {
  RegisterComponent<BannerController, Component>(types, "BannerController")
      .Method("Request", &BannerController::Request);
}
void RegisterInterstitalController(TypeRegistry& types) {
  RegisterComponent<InterstitalController, Component>(types, "InterstitalController")
      .Field("onAdClosed", &InterstitalController::onAdClosed)
      .Method("Show", &InterstitalController::Show);
}
void RegisterRewardedController(TypeRegistry& types) {
  RegisterComponent<RewardedController, Component>(types, "RewardedController")
      .Field("canTakeReward", &RewardedController::canTakeReward)
      .Field("dataName", &RewardedController::dataName)
      .Field("dataValue", &RewardedController::dataValue)
      .Field("onAdClosed", &RewardedController::onAdClosed)
      .Method("Write", &RewardedController::Write);
}

void AdsController::OnCreate() {
  // A facade that fails the claim has to leave here, before its own object is marked to outlive
  // the scene.
  if (!ClaimInstance(*this, InstanceRemoval::Object)) return;
  GetWorld().KeepAcrossLoads(Owner());
}

void AdsController::ShowRewarded(std::string dataName, int value) {
  if (rewardedController)
    rewardedController->ShowRewardedInterstitialAd(std::move(dataName), value);
}

void AdsController::ShowInterstital() {
  if (interstitalController) interstitalController->Show();
}

void BannerController::OnFirstRun() {
  AdsSdk::Of(GetWorld()).Initialise([] {});
  Request();
}

void BannerController::Request() {
  bannerView =
      AdsSdk::Of(GetWorld())
          .CreateBanner(AdsID::getBannerID(), BannerSize::Standard, BannerPosition::Bottom);
  if (bannerView) bannerView->LoadAd(AdRequest{});
}

void InterstitalController::OnFirstRun() {
  SetUp();
}

bool InterstitalController::Show() {
  if (!heldAd_ || !heldAd_->CanShowAd() || FullScreenShowing()) return false;
  heldAd_->Show();
  return true;
}

void RewardedController::OnCreate() {
  SetUp();
}

bool RewardedController::ShowRewardedInterstitialAd(std::string _dataName, int value,
                                                    RewardHandler onResult) {
  // This test comes before the fields are written, because GiveReward reads the key and value from
  // them: a second request during the ad would otherwise redirect the running ad's reward.
  if (shown_ && !shown_->ended && heldAd_ && heldAd_.get() == shown_->ad) return false;
  dataName = std::move(_dataName);
  dataValue = value;
  canTakeReward = false;
  if (!heldAd_ || !heldAd_->CanShowAd() || FullScreenShowing()) return false;
  // Ids start at 1 and are not reused, so a late report for request 1 is ignored once request 2 is
  // in shown_.
  const uint64_t id = ++requests_;
  // Recorded before Show is called, so that a callback raised from inside Show already finds its
  // request.
  shown_ = Request{id, heldAd_.get(), std::move(onResult), false, false};
  heldAd_->Show([self = Ref<RewardedController>(this), id](const AdReward&) {
    if (self) self->OnUserEarnedReward(id);
  });
  return true;
}

void RewardedController::OnUserEarnedReward(uint64_t request) {
  if (!shown_ || shown_->id != request || shown_->paid) return;
  canTakeReward = true;
  // On a failed write paid stays false, so another report for the same request can try again.
  if (!GiveReward()) {
    canTakeReward = false;
    return;
  }
  shown_->paid = true;
  ++rewardsPaid_;
  // The handler is called through a local copy because it may start a new request, which replaces
  // shown_ and the function stored in it.
  if (RewardHandler handler = shown_->onResult) handler(Outcome::Rewarded);
}

void RewardedController::OnAdEnded(bool failedToShow) {
  // The base class calls this before it reloads, so heldAd_ is still the ad that ended.
  if (!shown_ || shown_->ad != heldAd_.get() || shown_->ended) return;
  shown_->ended = true;
  if (shown_->paid) return;
  if (RewardHandler handler = shown_->onResult)
    handler(failedToShow ? Outcome::FailedToShow : Outcome::Closed);
}

bool RewardedController::GiveReward() {
  try {
    // The fields are reset only after the write returns; an exception leaves key and value
    // pending.
    StoreOf(GetWorld()).SetInt(dataName, dataValue);
  } catch (const std::exception& e) {
    Log::Write("Rewarded ad: the reward could not be saved under the key \"" +
               EscapeText(dataName) + "\", so it is not paid: " + e.what());
    return false;
  }
  dataValue = 0;
  dataName = "null";
  return true;
}

RewardedController& RewardedController::Clear() {
  rewardEvent = nullptr;
  return *this;
}

void RewardedController::Write(std::string /*value*/) {}

}  // namespace seam
