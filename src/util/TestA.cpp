/*
 * Passes a click on to the rewarded-ad controller found through the ads singleton; both methods
 * are registered by name, and OnClick doesn't itself write the success text.
 */
#include "util/TestA.h"

#include "ads/AdsController.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterTestA(TypeRegistry& types) {
  RegisterComponent<TestA, Component>(types, "TestA")
      .Field("text", &TestA::text)
      .Present()
      .Method("OnClick", &TestA::OnClick)
      .Method("ChangeText", &TestA::ChangeText);
}

void TestA::OnClick() {
  AdsController* ads = AdsController::Instance(GetWorld());
  // Null covers both gaps, no ads controller or one without a rewarded controller; ads then
  // decides which message is logged.
  RewardedController* rewarded = ads ? ads->rewardedController.Get() : nullptr;
  if (!rewarded) {
    Log::Write(ads ? "Ad test: the ads controller has no rewarded-ad controller; no ad requested"
                   : "Ad test: no ads controller in the game; no ad requested");
    return;
  }
  rewarded->ShowRewardedInterstitialAd("", 1);
}

void TestA::ChangeText() {
  text->SetText("Ads Success");
}

}  // namespace seam
