/*
 * Counts a level's rewards up, offers them times a swinging multiplier and banks the result.
 * RewardedUI runs the diamond count, then the star count, then copies the amounts into BarScaleAds
 * and shows it; the bar redraws when Pointer takes a new multiplier. Claim's reward and TakeMoney
 * both go through one shared Payout record, which tells the later of the two what has been paid
 * already. An ad's result may arrive after the bar is gone, so its callback holds that record and
 * the amounts itself and tests its Ref before touching the bar.
 */
#include <cstdint>
#include <utility>

#include "ads/AdsController.h"
#include "flow/UIManager.h"
#include "leaderboard/StarCounter.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "rewards/CoinController.h"
#include "rewardscreen/BarScaleAds.h"
#include "rewardscreen/Pointer.h"
#include "rewardscreen/RewardedUI.h"

namespace seam {

void RegisterPointer(TypeRegistry& types) {
  RegisterComponent<Pointer, Component>(types, "Pointer")
      .Field("animator", &Pointer::animator)
      .Field("onWrite", &Pointer::onWrite)
      .Method("SetMultiply", &Pointer::SetMultiply)
      .Method("StopAnim", &Pointer::StopAnim);
}

// earnDiamond and earnStar are not registered as fields: RewardedUI::OpenScaleAds fills them in
// before it shows the bar.
void RegisterBarScaleAds(TypeRegistry& types) {
  RegisterComponent<BarScaleAds, Component>(types, "BarScaleAds")
      .Field("pointer", &BarScaleAds::pointer)
      .Present()
      .Field("defaultEarn", &BarScaleAds::defaultEarn)
      .Field("textDiamond", &BarScaleAds::textDiamond)
      .Field("textStar", &BarScaleAds::textStar)
      .Field("noTextButton", &BarScaleAds::noTextButton)
      .Present()
      .Field("noVideoText", &BarScaleAds::noVideoText)
      .Field("whenTakeMoney", &BarScaleAds::whenTakeMoney)
      .Method("Write", &BarScaleAds::Write)
      .Method("Claim", &BarScaleAds::Claim)
      .Method("TakeMoney", &BarScaleAds::TakeMoney);
}

void RegisterRewardedUI(TypeRegistry& types) {
  RegisterComponent<RewardedUI, Component>(types, "RewardedUI")
      .Field("barScaleAds", &RewardedUI::barScaleAds)
      .Present()
      .Field("diamondCountingAnim", &RewardedUI::diamondCountingAnim)
      .Present()
      .Field("starCountingAnim", &RewardedUI::starCountingAnim)
      .Present()
      .Method("OpenScaleAds", &RewardedUI::OpenScaleAds);
}

namespace {

// The product is formed in 64 bits, so 1,500,000,000 × 2 gives 3,000,000,000 instead of
// overflowing int before SaturateToInt narrows it.
int Times(int amount, int multiple) {
  return SaturateToInt(std::int64_t{amount} * multiple);
}

// Adds a payout through the interface manager's wallet and banking, as the bar's buttons do, or,
// for a bar whose scene is gone (another scene's banking would end that scene's level), straight
// into the saved totals.
void Bank(World& world, int diamonds, int stars, bool throughInterface) {
  UIManager* ui = UIManager::Instance(world);
  if (ui && throughInterface) {
    ui->coinController.currentCoint =
        SaturateToInt(std::int64_t{ui->coinController.currentCoint} + diamonds);
    ui->coinController.WriteCurrentCoin();
    StarCounter(world, stars);
    ui->SaveCoin();
    return;
  }
  // A temporary wallet on the same store carries just this payout, so no scene's own wallet or
  // counter is involved.
  CoinController wallet;
  wallet.UseStore(StoreOf(world));
  wallet.currentCoint = diamonds;
  wallet.SaveCoin();
  StarCounter(world, stars);
}

}  // namespace

void Pointer::SetMultiply(int _multiple) {
  multiple = _multiple;
  onWrite.Invoke();
}

void Pointer::StopAnim() {
  if (animator) animator->SetEnabled(false);
}

int Pointer::result() const {
  return defaultValue * multiple;
}

int BarScaleAds::getMultiple() const {
  return pointer ? pointer->multiple : 1;
}

// Multiplies in double, so a large product cannot overflow int; 10 diamonds at a multiplier of 3
// put 30 in the label.
void BarScaleAds::Write() {
  const int m = getMultiple();
  if (textDiamond) textDiamond->SetText(FormatWhole(static_cast<double>(m) * earnDiamond));
  if (textStar) textStar->SetText(FormatWhole(static_cast<double>(m) * earnStar));
}

// Writes once directly because the listener fires only at the pointer's next change, and connects
// anew on each enable because OnDisable drops the connection.
void BarScaleAds::OnEnable() {
  ShowNoVideo(false);
  Write();
  if (pointer) {
    pointerListener_ = pointer->onWrite.AddListener([this] { Write(); });
  }
}

void BarScaleAds::OnDisable() {
  pointerListener_.Disconnect();
}

void BarScaleAds::OnFirstRun() {
  StartRoutine(ShowPlainButton());
}

Routine BarScaleAds::ShowPlainButton() {
  co_await Seconds(kPlainButtonDelay);
  if (noTextButton) noTextButton->SetActive(true);
}

void BarScaleAds::ShowNoVideo(bool shown) {
  if (!noVideoText) return;
  if (shown) noVideoText->SetText(kNoVideoMessage);
  noVideoText->Owner().SetActive(shown);
}

// Once a payout has been made there is nothing left to offer, so a late failure changes nothing on
// the screen.
void BarScaleAds::ClaimEndedWithoutReward(bool noVideo) {
  if (payout_->paid) return;
  if (noVideo) ShowNoVideo(true);
  if (noTextButton) noTextButton->SetActive(true);
}

void BarScaleAds::Claim() {
  AdsController* ads = AdsController::Instance(GetWorld());
  RewardedController* rewarded = ads ? ads->rewardedController.Get() : nullptr;
  // Fixes the multiplier at the moment of the claim. The callback carries the finished amounts, so
  // the pointer's later swings cannot alter them.
  multiple = getMultiple();
  // Cancels a pending ShowPlainButton, so the plain button does not appear while the ad runs;
  // ClaimEndedWithoutReward shows it if no reward comes.
  StopAllRoutines();
  const int diamonds = Times(earnDiamond, multiple);
  const int stars = Times(earnStar, multiple);
  using Outcome = RewardedController::Outcome;
  auto onResult = [bar = Ref<BarScaleAds>(this), world = &GetWorld(), payout = payout_, diamonds,
                   stars](Outcome outcome) {
    if (outcome == Outcome::Rewarded) {
      PayMultiplied(bar, *world, payout, diamonds, stars);
    } else if (bar) {
      bar->ClaimEndedWithoutReward(outcome == Outcome::FailedToShow);
    }
  };
  if (rewarded && rewarded->ShowRewardedInterstitialAd("", 1, onResult)) {
    ShowNoVideo(false);
  } else {
    ClaimEndedWithoutReward(true);
  }
}

// Static, with everything passed in, because it may run when the bar no longer exists. Say the
// level earned 10 diamonds and the claim was made at 3, so diamonds is 30: with nothing paid yet
// all 30 are banked, but after TakeMoney has paid 10 only 30 - 10 = 20 are added.
void BarScaleAds::PayMultiplied(Ref<BarScaleAds> bar, World& world, std::shared_ptr<Payout> payout,
                                int diamonds, int stars) {
  if (payout->paid) {
    // The plain reward went first: add what the multiplier adds on top of it.
    const int moreDiamonds = SaturateToInt(std::int64_t{diamonds} - payout->diamonds);
    const int moreStars = SaturateToInt(std::int64_t{stars} - payout->stars);
    // A multiplier of 1 makes both differences 0. Otherwise one may be positive while the other is
    // not, so each is floored at 0 separately below.
    if (moreDiamonds <= 0 && moreStars <= 0) return;
    payout->diamonds = diamonds;
    payout->stars = stars;
    // With the bar gone, any interface manager found here could belong to another scene, so it is
    // not even looked up.
    UIManager* ui = bar ? UIManager::Instance(world) : nullptr;
    if (!ui) {
      Bank(world, moreDiamonds > 0 ? moreDiamonds : 0, moreStars > 0 ? moreStars : 0, false);
      return;
    }
    // The bar's scene still shows: the top-up is banked through its wallet, and the coin
    // counter shows what the reward paid in all, as one payout of it would have. The total's
    // count of the plain payout is left to run; it ends the level as before.
    CoinController& wallet = ui->coinController;
    wallet.currentCoint =
        SaturateToInt(std::int64_t{wallet.currentCoint} + (moreDiamonds > 0 ? moreDiamonds : 0));
    StarCounter(world, moreStars > 0 ? moreStars : 0);
    // Saves through the wallet itself and not through the interface manager's SaveCoin, which Bank
    // already called for the plain payout.
    wallet.SaveCoin();
    // Works on a copy so that the wallet keeps its real amount: in the example the wallet grew by
    // 20 while the counter is given 30.
    CoinController shown = wallet;
    shown.currentCoint = diamonds;
    shown.WriteCurrentCoin();
    return;
  }
  *payout = Payout{true, diamonds, stars};
  // The payout is recorded before banking and before the listeners run, so whatever they set off
  // already finds it paid.
  Bank(world, diamonds, stars, static_cast<bool>(bar));
  if (!bar) return;
  bar->whenTakeMoney.Invoke();
  // Tested again because a whenTakeMoney listener may have removed the bar.
  if (bar) bar->Owner().SetActive(false);
}

// The paid check makes a second press do nothing. The amounts recorded are the plain ones, which
// PayMultiplied subtracts if a claimed reward still arrives.
void BarScaleAds::TakeMoney() {
  if (payout_->paid) return;
  if (AdsController* ads = AdsController::Instance(GetWorld())) {
    if (ads->interstitalController) ads->interstitalController->Show();
  }
  *payout_ = Payout{true, earnDiamond, earnStar};
  Bank(GetWorld(), earnDiamond, earnStar, true);
  whenTakeMoney.Invoke();
  Owner().SetActive(false);
}

// Keeps the bar hidden until OpenScaleAds shows it.
void RewardedUI::OnCreate() {
  if (barScaleAds) barScaleAds->Owner().SetActive(false);
}

void RewardedUI::OnEnable() {
  UIManager* ui = UIManager::Instance(GetWorld());
  const int diamonds = ui ? ui->rewardDiamond : 0;
  const int stars = ui ? ui->rewardStar : 0;
  if (diamondCountingAnim) diamondCountingAnim->Set(0, diamonds);
  if (starCountingAnim) starCountingAnim->Set(0, stars);
  if (diamondCountingAnim && starCountingAnim) {
    diamondDone_ = diamondCountingAnim->onDone.AddListener([star = starCountingAnim] {
      if (star) star->Run();
    });
  }
  if (starCountingAnim) {
    starDone_ = starCountingAnim->onDone.AddListener([this] { OpenScaleAds(); });
  }
  // Started last, so both listeners are in place however soon the count finishes.
  if (diamondCountingAnim) diamondCountingAnim->Run();
}

void RewardedUI::OnDisable() {
  diamondDone_.Disconnect();
  starDone_.Disconnect();
}

// The amounts go in before the bar is shown, because BarScaleAds::OnEnable writes them to its
// labels at once. Without an interface manager the bar keeps the amounts it has.
void RewardedUI::OpenScaleAds() {
  UIManager* ui = UIManager::Instance(GetWorld());
  if (!barScaleAds) return;
  if (ui) {
    barScaleAds->earnDiamond = ui->rewardDiamond;
    barScaleAds->earnStar = ui->rewardStar;
  }
  barScaleAds->Owner().SetActive(true);
}

}  // namespace seam
