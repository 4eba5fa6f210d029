#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "RewardScreenFixture.h"
#include "platform/store/WorldStore.h"

namespace seam {
namespace {

struct Screen {
  explicit Screen(AdNetworkSettings settings = QuickAds(), bool withAds = true) {
    if (withAds) SimulatedAdNetwork::Install(world, settings);
    screen = std::make_shared<RewardScreen>(world, withAds);
    world.SetSceneSource(screen);
    world.LoadSceneNow(0);
  }
  // The quick network with its rewarded ads changed by `rewarded`.
  explicit Screen(const std::function<void(AdKindSettings&)>& rewarded)
      : Screen([&] {
          AdNetworkSettings s = QuickAds();
          rewarded(s.rewarded);
          return s;
        }()) {}
  RewardScreen::Scene& s() { return screen->s; }
  World world;
  std::shared_ptr<RewardScreen> screen;
};

TEST(RewardScreenTest, CountsDiamondsThenStarsThenOpensTheBarAtThePointersMultiplier) {
  Screen t;
  t.s().panel->Owner().SetActive(true);
  EXPECT_FALSE(t.s().bar->Owner().ActiveSelf());
  t.screen->Seconds(0.3f);
  EXPECT_FALSE(t.s().bar->Owner().ActiveSelf());
  for (int i = 0; i < 120 && !t.s().bar->Owner().ActiveSelf(); ++i) t.world.Step(kFrame);
  ASSERT_TRUE(t.s().bar->Owner().ActiveSelf());
  EXPECT_EQ(t.s().bar->earnDiamond, 10);
  EXPECT_EQ(t.s().bar->earnStar, 3);
  EXPECT_EQ(t.s().bar->textDiamond->Text(), "20");
  EXPECT_EQ(t.s().bar->textStar->Text(), "6");
  t.s().pointer->SetMultiply(5);
  EXPECT_EQ(t.s().bar->textDiamond->Text(), "50");
  EXPECT_EQ(t.s().bar->textStar->Text(), "15");
  t.s().pointer->SetMultiply(1);
  EXPECT_EQ(t.s().bar->textDiamond->Text(), "10");
  // The plain-reward button shows 2 seconds after the bar first ran.
  t.screen->Seconds(1.9f);
  EXPECT_FALSE(t.s().plainButton->ActiveSelf());
  t.screen->Seconds(0.2f);
  EXPECT_TRUE(t.s().plainButton->ActiveSelf());
}

TEST(RewardScreenTest, ShowingThePanelAgainRunsEachCountAndOpensTheBarOnce) {
  Screen t;
  int opened = 0, starCounts = 0;
  Connection a = t.s().stars->onDone.AddListener([&] { ++starCounts; });
  SceneObject& panel = t.s().panel->Owner();
  for (int round = 0; round < 3; ++round) {
    panel.SetActive(true);
    t.screen->Seconds(2);
    opened += t.s().bar->Owner().ActiveSelf();
    t.s().bar->Owner().SetActive(false);
    panel.SetActive(false);
  }
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(starCounts, 3);
  EXPECT_EQ(t.s().stars->onDone.ListenerCount(), 1u);  // only the test's own
}

TEST(RewardScreenTest, PlainRewardPaysOnceAndShowsALoadedInterstitial) {
  Screen t;
  t.screen->OpenBar();
  t.s().bar->TakeMoney();
  t.s().bar->TakeMoney();
  EXPECT_EQ(t.screen->Coins(), 10);
  EXPECT_EQ(t.screen->Stars(), 3);
  EXPECT_EQ(t.s().taken, 1);
  EXPECT_FALSE(t.s().bar->Owner().ActiveSelf());
  EXPECT_TRUE(t.screen->Network().Screen().fullScreen);
  EXPECT_EQ(t.screen->Network().Screen().fullScreenKind, AdKind::Interstitial);
}

TEST(RewardScreenTest, WatchedAdPaysTheMultiplierCapturedAtTheClaim) {
  Screen t;
  t.screen->OpenBar();
  t.screen->Seconds(0.5f);
  t.s().bar->Claim();  // within 2 seconds of the bar: the plain button's wait is cancelled
  t.s().pointer->SetMultiply(4);
  t.screen->UntilAdGone();
  t.screen->Seconds(0.1f);
  EXPECT_EQ(t.screen->Coins(), 20);
  EXPECT_EQ(t.screen->Stars(), 6);
  EXPECT_EQ(StoreOf(t.world).GetInt(""), 1);
  EXPECT_FALSE(t.s().bar->Owner().ActiveSelf());
  EXPECT_FALSE(t.s().plainButton->ActiveSelf());
  EXPECT_EQ(t.s().taken, 1);
}

TEST(RewardScreenTest, ClaimWithoutAdsControllerSaysSoAndThePlainRewardStillWorks) {
  Screen t(QuickAds(), false);
  t.screen->OpenBar();
  t.s().bar->Claim();
  EXPECT_EQ(t.screen->Message(), "No video right now");
  EXPECT_TRUE(t.s().plainButton->ActiveSelf());
  t.screen->Seconds(1);
  EXPECT_EQ(t.screen->Coins(), 0);
  t.s().bar->TakeMoney();
  EXPECT_EQ(t.screen->Coins(), 10);
  EXPECT_EQ(t.screen->Stars(), 3);
}

// A person who finds no video presses the claim again and again, faster than the 2 seconds of
// the plain button's first wait: the plain reward must stay within reach all the same.
TEST(RewardScreenTest, RepeatedClaimsWithoutAVideoNeverHideThePlainReward) {
  Screen t([](AdKindSettings& rewarded) { rewarded.fillRate = 0; });
  RewardScreen& r = *t.screen;
  r.OpenBar();
  for (int i = 0; i < 12; ++i) {
    r.s.bar->Claim();
    EXPECT_EQ(r.Message(), "No video right now");
    EXPECT_TRUE(r.s.plainButton->ActiveSelf());
    r.Seconds(0.3f);
  }
  r.s.bar->TakeMoney();
  r.s.bar->Claim();  // a press that comes after the payout changes nothing
  r.UntilAdGone();
  EXPECT_EQ(r.Coins(), 10);
  EXPECT_EQ(r.Stars(), 3);
  EXPECT_EQ(r.s.taken, 1);
}

// The ads fault table: whatever the network does, nothing crashes, the reward is paid at most
// once (multiplied only for a watched ad), and the player can always take the plain reward.
TEST(RewardScreenTest, AdsFaultTable) {
  enum class Then { Nothing, ReloadAfterClose, ClaimAgainWhenLoaded };
  struct Case {
    const char* what;
    std::function<void(AdNetworkSettings&)> configure;
    Then then;
    bool watched;          // a reward is reported for a watched ad
    bool noVideo = false;  // the claim found no ad it could show
  };
  const Case cases[] = {
      {"no fill", [](AdNetworkSettings& s) { s.rewarded.fillRate = 0; }, Then::Nothing, false,
       true},
      {"slow fill",
       [](AdNetworkSettings& s) {
         s.rewarded.loadSecondsMin = 6;
         s.rewarded.loadSecondsMax = 8;
       },
       Then::ClaimAgainWhenLoaded, true},
      {"load error",
       [](AdNetworkSettings& s) {
         s.rewarded.loadFailures = {{0, "internal error", 1}};
       },
       Then::Nothing, false, true},
      {"show error",
       [](AdNetworkSettings& s) {
         s.rewarded.showFailures = {{4, "cannot present", 1}};
       },
       Then::Nothing, false, true},
      {"reward reported twice", [](AdNetworkSettings& s) { s.rewarded.rewardTwiceRate = 1; },
       Then::Nothing, true},
      {"reward after close", [](AdNetworkSettings& s) { s.rewarded.rewardAfterCloseRate = 1; },
       Then::Nothing, true},
      {"reward after unload", [](AdNetworkSettings& s) { s.rewarded.rewardAfterCloseRate = 1; },
       Then::ReloadAfterClose, true},
      {"close before end", [](AdNetworkSettings& s) { s.rewarded.closeBeforeEndRate = 1; },
       Then::Nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdNetworkSettings settings = QuickAds();
    c.configure(settings);
    Screen t(settings);
    RewardScreen& r = *t.screen;
    r.OpenBar();
    r.s.bar->Claim();
    r.UntilAdGone();
    r.Seconds(0.1f);  // the network's answer comes through the main-thread dispatch
    if (!c.watched) {
      // The claim came to nothing: the plain reward is there now, not 2 seconds later.
      EXPECT_TRUE(r.s.plainButton->ActiveSelf());
      EXPECT_EQ(r.Message(), c.noVideo ? "No video right now" : "");
    }
    if (c.then == Then::ReloadAfterClose) {
      t.world.LoadScene(0);  // the level moves on before the late reward arrives
      t.world.Step(kFrame);
      EXPECT_EQ(r.builds, 2);
    }
    if (c.then == Then::ClaimAgainWhenLoaded) {
      EXPECT_EQ(r.Coins(), 0);  // nothing was loaded at the first claim
      r.Seconds(8);
      r.s.bar->Claim();
      r.UntilAdGone();
    }
    r.Seconds(3);
    EXPECT_EQ(t.world.TimeScale(), 1);
    EXPECT_EQ(r.Rewarded().RewardsPaid(), c.watched ? 1 : 0);
    EXPECT_EQ(StoreOf(t.world).HasKey(""), c.watched);
    if (c.watched) {
      EXPECT_EQ(r.Coins(), 20);
      EXPECT_EQ(r.Stars(), 6);
      continue;
    }
    // No reward: the bar stays, the plain button shows, and the plain reward is paid.
    EXPECT_EQ(r.Coins(), 0);
    ASSERT_TRUE(r.s.bar->Owner().ActiveSelf());
    ASSERT_TRUE(r.s.plainButton->ActiveSelf());
    r.s.bar->TakeMoney();
    r.UntilAdGone();
    EXPECT_EQ(r.Coins(), 10);
    EXPECT_EQ(r.Stars(), 3);
    // The rewarded controller keeps trying to load, one load at a time.
    r.Seconds(5);
    EXPECT_LE(r.Network().LiveAds(), 2);
  }
}

TEST(RewardScreenTest, ALateRewardAfterThePlainOneOnlyTopsItUp) {
  Screen t([](AdKindSettings& rewarded) { rewarded.rewardAfterCloseRate = 1; });
  RewardScreen& r = *t.screen;
  r.OpenBar();
  r.Seconds(2.1f);  // the plain button is up
  r.s.bar->Claim();
  r.UntilAdGone();
  r.s.bar->TakeMoney();  // pressed before the late report comes
  EXPECT_EQ(r.Coins(), 10);
  EXPECT_EQ(r.s.coinText->Text(), "10");
  r.Seconds(2);
  EXPECT_EQ(r.Coins(), 20);
  EXPECT_EQ(r.Stars(), 6);
  EXPECT_EQ(r.s.taken, 1);
  // The counter shows what the reward paid in all, and the wallet holds nothing unbanked.
  EXPECT_EQ(r.s.coinText->Text(), "20");
  EXPECT_EQ(r.s.ui->coinController.currentCoint, 0);
}

}  // namespace
}  // namespace seam
