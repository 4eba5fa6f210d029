/*
 * Checks when the ad controllers load, retry, show and drop ads, and how a reward reaches the
 * store and the caller. Most cases run on a hand-driven SDK double: a test answers the pending
 * load with Fill or NoFill, fires events such as Close or Reward on the ad it got back, then steps
 * the world so the controllers can act. Set-up and scene reloads run on the simulated network,
 * which records its requests. The SDK goes into the world before the facade is built, and one
 * frame must pass before all the first loads are out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdsFixture.h"
#include "ads/AdsID.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/WorldStore.h"

namespace seam {
namespace {

// A world whose ads SDK is the double, with the facade built.
struct Driven {
  // The SDK must be in the world before Facade::Make, because the rewarded controller already sets
  // up when it is created. The cast down is valid since Install makes nothing but a FakeSdk. The
  // one step lets the other controllers make their first loads, so a test can call Fill or NoFill
  // straight away.
  Driven() : sdk(static_cast<FakeSdk&>(Install(world))) {
    facade = Facade::Make(world);
    world.Step(kFrame);
  }
  static AdsSdk& Install(World& w) {
    // The reference is taken before the move, which leaves `owned` empty.
    auto owned = std::make_unique<FakeSdk>(w);
    AdsSdk& ref = *owned;
    w.AddSystem(std::move(owned));
    return ref;
  }
  void Seconds(float s) {
    // Adding one half before the cast rounds to the nearest whole frame, so a float quotient just
    // under a whole number does not lose a frame.
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) world.Step(kFrame);
  }
  // Must stay declared before `sdk`: members are built in declaration order, and the initialiser
  // of `sdk` installs into this world.
  World world;
  FakeSdk& sdk;
  Facade facade;
};

TEST(AdControllersTest, EachControllerSetsUpTheSdkAndTheFirstLoadsGoOutAtOnce) {
  AdNetworkSettings settings;
  // Only one frame is stepped below, far less than this second, so a load found by then cannot
  // have waited for an initialisation to finish.
  settings.initialiseSeconds = 1;
  World world;
  SimulatedAdNetwork& net = SimulatedAdNetwork::Install(world, settings);
  Facade::Make(world);
  world.Step(kFrame);
  EXPECT_EQ(net.InitialiseCalls(), 3);
  EXPECT_TRUE(net.PausesGame());
  EXPECT_EQ(net.Configuration().childDirected, ChildDirectedTreatment::Unspecified);
  EXPECT_EQ(net.Configuration().testDeviceIds,
            (std::vector<std::string>{kSimulatorDeviceId, AdsID::getTestDeviceID()}));
  ASSERT_EQ(net.Requests().size(), 3u);
  // The rewarded controller sets up when created, the others when they first run.
  EXPECT_EQ(net.Requests()[0].kind, AdKind::Rewarded);
  EXPECT_EQ(net.Requests()[0].unitId, AdsID::getRewardedID());
  // Only the rewarded request has a fixed place, the first; the loop goes by kind so that the
  // order of the other two does not matter.
  for (const auto& r : net.Requests()) {
    EXPECT_LT(r.at, settings.initialiseSeconds);  // before any initialisation completed
    if (r.kind == AdKind::Banner) {
      EXPECT_TRUE(r.request.keywords.empty());
    } else {
      EXPECT_EQ(r.request.keywords, std::vector<std::string>{AdsID::getKeyword()});
    }
  }
}

TEST(AdControllersTest, FailedLoadsRetryAfterDoublingDelaysAndStartOverAfterASuccess) {
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
    SCOPED_TRACE(AdKindName(kind));
    Driven d;
    FullScreenAdController* c = kind == AdKind::Rewarded
                                    ? static_cast<FullScreenAdController*>(d.facade.rewarded)
                                    : d.facade.interstitial;
    std::vector<float> gaps;
    // Each round starts with exactly one load more than the last, so a failure that started two
    // loads, or none, would be caught. The gap runs from the frame of the failure to the frame of
    // the next load.
    for (int attempt = 0; attempt < 9; ++attempt) {
      ASSERT_EQ(d.sdk.LoadsOf(kind).size(), static_cast<size_t>(attempt + 1));
      const uint64_t asked = d.world.FrameCount();
      d.sdk.NoFill(kind);
      EXPECT_FALSE(c->LoadInFlight());
      while (d.sdk.LoadsOf(kind).size() == static_cast<size_t>(attempt + 1)) d.world.Step(kFrame);
      gaps.push_back((d.sdk.LoadsOf(kind).back()->frame - asked) * kFrame);
    }
    // The delay doubles from 1 s and stops growing at 64 s: the seventh failure reaches the cap,
    // and the eighth and ninth show that it holds. Two frames of slack absorb the rounding of
    // delays to whole frames.
    const float expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 2 * kFrame) << i;

    // Answers the load that followed the ninth failure. Failing to show this ad then brings a
    // fresh load, and when that one fails the delay is 1 s again instead of 64 s, so a successful
    // load has reset the count.
    std::shared_ptr<FakeAd> ad = d.sdk.Fill(kind);
    EXPECT_TRUE(c->HasAd());
    EXPECT_FALSE(c->RetryIn());
    ad->FailToShow();
    d.world.Step(kFrame);
    const uint64_t asked = d.sdk.LoadsOf(kind).back()->frame;
    d.sdk.NoFill(kind);
    ASSERT_TRUE(c->RetryIn());
    EXPECT_FLOAT_EQ(*c->RetryIn(), 1);
    d.Seconds(1.1f);
    EXPECT_NEAR((d.sdk.LoadsOf(kind).back()->frame - asked) * kFrame, 1, 2 * kFrame);
  }
}

TEST(AdControllersTest, CloseAndFailOfOneAdStartOneLoadOnTheNextFrameAndStaleEventsNone) {
  Driven d;
  std::shared_ptr<FakeAd> first = d.sdk.Fill(AdKind::Interstitial);
  ASSERT_TRUE(d.facade.interstitial->Show());
  // Counts the load already filled above, so a single replacement makes it before + 1.
  const size_t before = d.sdk.LoadsOf(AdKind::Interstitial).size();
  first->Close();
  first->FailToShow();
  // Nothing is loaded from inside the ad's own handlers.
  EXPECT_EQ(d.sdk.LoadsOf(AdKind::Interstitial).size(), before);
  // The replacement load waits for this frame; both events of the old ad together ask for one
  // load, and the old ad is destroyed when it is replaced.
  d.world.Step(kFrame);
  EXPECT_EQ(d.sdk.LoadsOf(AdKind::Interstitial).size(), before + 1);
  EXPECT_TRUE(first->destroyed);
  // The replaced ad's late events start nothing, neither while the new load runs nor after.
  first->Close();
  first->FailToShow();
  d.Seconds(0.1f);
  EXPECT_EQ(d.sdk.LoadsOf(AdKind::Interstitial).size(), before + 1);
  std::shared_ptr<FakeAd> second = d.sdk.Fill(AdKind::Interstitial);
  // With the second ad ready, a late close of the first must not be taken for a close of the
  // second, which would discard a good ad and load again.
  first->Close();
  d.Seconds(0.1f);
  EXPECT_EQ(d.sdk.LoadsOf(AdKind::Interstitial).size(), before + 1);
  EXPECT_FALSE(second->destroyed);
  EXPECT_TRUE(d.facade.interstitial->HasAd());
}

// The close event (the game's close sound) is raised once per ad the player closed, for either
// kind: not for an ad that failed to show, nor for a replaced ad's late close.
TEST(AdControllersTest, AClosedAdRaisesTheCloseEventOnceAndAFailedShowNone) {
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
    SCOPED_TRACE(kind == AdKind::Interstitial ? "interstitial" : "rewarded");
    Driven d;
    FullScreenAdController* c = kind == AdKind::Interstitial
                                    ? static_cast<FullScreenAdController*>(d.facade.interstitial)
                                    : d.facade.rewarded;
    int closes = 0;
    Connection counting = c->onAdClosed.AddListener([&closes] { ++closes; });
    // This ad is never shown; it reports a failure straight away, and the step after it starts the
    // load that the next Fill answers.
    std::shared_ptr<FakeAd> failing = d.sdk.Fill(kind);
    failing->FailToShow();
    d.world.Step(kFrame);
    EXPECT_EQ(closes, 0) << "an ad that never showed was not closed";
    std::shared_ptr<FakeAd> shown = d.sdk.Fill(kind);
    if (kind == AdKind::Interstitial) {
      ASSERT_TRUE(d.facade.interstitial->Show());
    } else {
      ASSERT_TRUE(d.facade.rewarded->ShowRewardedInterstitialAd("", 1));
    }
    shown->Close();
    EXPECT_EQ(closes, 1);
    // Closes the ad three times in all: the first counts, this one comes before the replacement
    // load, and the last comes after it, so both ways a repeat can arrive are covered.
    shown->Close();
    d.world.Step(kFrame);
    shown->Close();
    EXPECT_EQ(closes, 1) << "a second or late close of the same ad";
  }
}

TEST(AdControllersTest, ALoadThatReportsAnAdWithAnErrorKeepsNoAd) {
  Driven d;
  auto ad = std::make_shared<FakeAd>(AdKind::Rewarded);
  // Calls the load's callback directly with both an ad and an error. The error wins: the ad is
  // destroyed so it does not leak, and a retry is scheduled as for a plain failure.
  d.sdk.LoadsOf(AdKind::Rewarded).back()->done(ad, AdError{0, "internal"});
  EXPECT_TRUE(ad->destroyed);
  EXPECT_FALSE(d.facade.rewarded->HasAd());
  EXPECT_TRUE(d.facade.rewarded->RetryIn());
}

TEST(AdControllersTest, NoSecondFullScreenAdWhileOneShows) {
  Driven d;
  std::shared_ptr<FakeAd> inter = d.sdk.Fill(AdKind::Interstitial);
  std::shared_ptr<FakeAd> reward = d.sdk.Fill(AdKind::Rewarded);
  // Makes the SDK report a full-screen ad in front, so both controllers must refuse although each
  // holds a loaded ad.
  d.sdk.fullScreen = true;
  EXPECT_FALSE(d.facade.interstitial->Show());
  EXPECT_FALSE(d.facade.rewarded->ShowRewardedInterstitialAd("", 1));
  EXPECT_EQ(inter->shows + reward->shows, 0);
  d.sdk.fullScreen = false;
  EXPECT_TRUE(d.facade.rewarded->ShowRewardedInterstitialAd("", 1));
  // A second request while that ad is in front changes nothing.
  EXPECT_FALSE(d.facade.rewarded->ShowRewardedInterstitialAd("other", 5));
  EXPECT_EQ(d.facade.rewarded->dataName, "");
  EXPECT_EQ(d.facade.rewarded->dataValue, 1);
  EXPECT_EQ(reward->shows, 1);
}

TEST(AdControllersTest, InterstitialShowsOnlyALoadedAd) {
  Driven d;
  EXPECT_FALSE(d.facade.interstitial->Show());  // still loading
  d.sdk.NoFill(AdKind::Interstitial);
  EXPECT_FALSE(d.facade.interstitial->Show());
  // Just past the first retry delay of 1 s, so a new load is waiting for Fill to answer.
  d.Seconds(1.1f);
  std::shared_ptr<FakeAd> ad = d.sdk.Fill(AdKind::Interstitial);
  EXPECT_TRUE(d.facade.interstitial->Show());
  EXPECT_EQ(ad->shows, 1);
}

using Outcome = RewardedController::Outcome;
using Outcomes = std::vector<Outcome>;

// The reward hand-over, with the handler a caller passes.
struct RewardCase : Driven {
  // The Driven base is complete by now, so the first rewarded load is already out and can be
  // filled.
  RewardCase() { ad = sdk.Fill(AdKind::Rewarded); }
  bool Ask() {
    // The handler appends to `results`, so tests can check the order and number of outcomes as
    // well as their kind.
    return facade.rewarded->ShowRewardedInterstitialAd(
        "", 1, [this](Outcome outcome) { results.push_back(outcome); });
  }
  std::shared_ptr<FakeAd> ad;
  std::vector<Outcome> results;
};

TEST(RewardedControllerTest, RewardIsStoredUnderTheEmptyKeyAndHandedOverOnce) {
  RewardCase r;
  ASSERT_TRUE(r.Ask());
  EXPECT_FALSE(r.facade.rewarded->canTakeReward);
  r.ad->Reward();
  r.ad->Reward();  // reported twice
  // A close after the reward adds no Closed outcome, since the request has already been settled.
  r.ad->Close();
  r.world.Step(kFrame);
  EXPECT_TRUE(r.facade.rewarded->canTakeReward);
  EXPECT_EQ(StoreOf(r.world).GetInt(""), 1);
  EXPECT_TRUE(StoreOf(r.world).HasKey(""));
  EXPECT_EQ(r.facade.rewarded->dataName, "null");
  EXPECT_EQ(r.facade.rewarded->dataValue, 0);
  EXPECT_EQ(r.results, Outcomes{Outcome::Rewarded});
  EXPECT_EQ(r.facade.rewarded->RewardsPaid(), 1);
}

TEST(RewardedControllerTest, RewardAfterTheCloseIsStillPaidOnce) {
  RewardCase r;
  r.Ask();
  r.ad->Close();
  r.world.Step(kFrame);  // the ad is replaced by a new load
  EXPECT_TRUE(r.ad->destroyed);
  // The request outlives its ad: the close reported Closed, yet a reward arriving after the
  // replacement load is still paid, and the repeat is not. One request can therefore call its
  // handler twice.
  r.ad->Reward();
  r.ad->Reward();
  EXPECT_EQ(r.results, (Outcomes{Outcome::Closed, Outcome::Rewarded}));
  EXPECT_EQ(r.facade.rewarded->RewardsPaid(), 1);
}

TEST(RewardedControllerTest, WithoutAReadyAdTheRequestStaysPendingAndNothingIsPaid) {
  Driven d;
  // Set by hand so the check below proves that a request clears it even when no ad can be shown.
  d.facade.rewarded->canTakeReward = true;
  EXPECT_FALSE(d.facade.rewarded->ShowRewardedInterstitialAd("", 1));
  EXPECT_FALSE(d.facade.rewarded->canTakeReward);
  EXPECT_EQ(d.facade.rewarded->dataName, "");
  EXPECT_EQ(d.facade.rewarded->dataValue, 1);
  EXPECT_FALSE(StoreOf(d.world).HasKey(""));
}

TEST(RewardedControllerTest, RewardOfAnEarlierAdPaysNothingForTheLaterRequest) {
  RewardCase r;
  r.Ask();
  std::shared_ptr<FakeAd> first = r.ad;
  first->Close();  // closed before its end: no reward
  r.world.Step(kFrame);
  std::shared_ptr<FakeAd> second = r.sdk.Fill(AdKind::Rewarded);
  r.Ask();
  // A late reward is paid only until the next request is made. The second request has taken over
  // here, so this report must not settle it; the second ad's own reward does.
  first->Reward();  // a stray report for the first ad
  EXPECT_EQ(r.facade.rewarded->RewardsPaid(), 0);
  second->Reward();
  EXPECT_EQ(r.facade.rewarded->RewardsPaid(), 1);
  EXPECT_EQ(r.results, (Outcomes{Outcome::Closed, Outcome::Rewarded}));
}

TEST(RewardedControllerTest, AnAdThatFailsToShowSaysSoAndPaysNothing) {
  RewardCase r;
  ASSERT_TRUE(r.Ask());
  r.ad->FailToShow();
  r.world.Step(kFrame);
  EXPECT_EQ(r.results, Outcomes{Outcome::FailedToShow});
  EXPECT_EQ(r.facade.rewarded->RewardsPaid(), 0);
}

// A store whose writes fail while `refuse` is set.
class RefusingStore : public KeyValueStore {
 public:
  bool HasKey(std::string_view k) const override { return inner.HasKey(k); }
  std::optional<std::int32_t> FindInt(std::string_view k) const override {
    return inner.FindInt(k);
  }
  std::optional<std::string> FindString(std::string_view k) const override {
    return inner.FindString(k);
  }
  void SetInt(std::string_view k, std::int32_t v) override {
    // Only integer writes are refused, which is how the reward is stored.
    if (refuse) throw std::runtime_error("disk full");
    inner.SetInt(k, v);
  }
  void SetString(std::string_view k, std::string_view v) override { inner.SetString(k, v); }
  void DeleteKey(std::string_view k) override { inner.DeleteKey(k); }
  bool refuse = true;
  MemoryStore inner;
};

TEST(RewardedControllerTest, AFailedStoreWriteIsReportedAndTheRewardIsNotCountedAsPaid) {
  RewardCase r;
  auto store = std::make_shared<RefusingStore>();
  // Swapped in after the facade was built, so the payout has to use the store the world holds at
  // the time of the reward.
  SetStore(r.world, store);
  r.Ask();
  // Starts after the request, so the single line expected below can only come from the failed
  // reward.
  Log::Capture log;
  r.ad->Reward();
  // The write comes before the payout is settled: when it throws, the name and value stay pending
  // and the handler is not called, which lets a repeated report pay later.
  EXPECT_FALSE(r.facade.rewarded->canTakeReward);
  EXPECT_EQ(r.facade.rewarded->dataName, "");  // still pending
  EXPECT_EQ(r.facade.rewarded->dataValue, 1);
  EXPECT_TRUE(r.results.empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("could not be saved"), std::string::npos);
  EXPECT_NE(log.Lines()[0].find("disk full"), std::string::npos);
  // A repeated report once the store takes writes again pays it, once.
  store->refuse = false;
  r.ad->Reward();
  r.ad->Reward();
  EXPECT_EQ(store->inner.GetInt(""), 1);
  EXPECT_EQ(r.results, Outcomes{Outcome::Rewarded});
}

TEST(AdsControllerTest, FacadeSurvivesLoadsAndALaterOneRemovesItself) {
  World world;
  SimulatedAdNetwork& net = SimulatedAdNetwork::Install(world, AdNetworkSettings());
  struct Scenes : SceneSource {
    int SceneCount() const override { return 1; }
    std::string SceneName(int) const override { return "level"; }
    void BuildScene(World& w, int) override {
      // Every scene load builds another facade; the Ref kept here tells afterwards whether that
      // facade still exists.
      made.push_back(Ref<AdsController>(Facade::Make(w).ads));
    }
    std::vector<Ref<AdsController>> made;
  };
  auto scenes = std::make_shared<Scenes>();
  world.SetSceneSource(scenes);
  world.LoadSceneNow(0);
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  AdsController* first = AdsController::Instance(world);
  ASSERT_EQ(first, scenes->made[0].Get());
  world.LoadScene(0);
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  EXPECT_EQ(AdsController::Instance(world), first);
  EXPECT_FALSE(scenes->made[1]);  // the later facade went with its object and controllers
  EXPECT_EQ(world.Roots().size(), 1u);
  int banners = 0;
  for (const auto& r : net.Requests()) banners += r.kind == AdKind::Banner;
  // One banner request and three initialise calls are what a single facade makes, so the later one
  // went away without asking the network for anything.
  EXPECT_EQ(banners, 1);
  EXPECT_EQ(net.InitialiseCalls(), 3);
  EXPECT_TRUE(first->rewardedController);
  EXPECT_TRUE(first->rewardedController->HasAd());
}

}  // namespace
}  // namespace seam
