/*
 * Builds a small reward scene in code and gives tests the handles and clock steps to play it
 * through. RewardScreen is the world's scene source: each load runs BuildScene, which refills s
 * with raw pointers to the new objects, so pointers copied from s before a reload must not be used
 * after it. A test installs the ad network, loads scene 0, calls OpenBar, acts on the bar, then
 * uses UntilAdGone and Seconds to let ads and late rewards play out before it reads the stored
 * totals.
 */
#pragma once
// A level's reward screen built in code: the interface manager holding a reward of 10 diamonds
// and 3 stars, the panel with its two counters, the bar with its pointer (multiplier 2), labels
// plain-reward button and no-video message, and the ads facade on a simulated network, kept across
// scene loads.

#include <memory>
#include <string>

#include "ads/AdsController.h"
#include "flow/UIManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "platform/ui/TextLabel.h"
#include "rewards/CountingAnim.h"
#include "rewardscreen/BarScaleAds.h"
#include "rewardscreen/RewardedUI.h"

namespace seam {

constexpr float kFrame = 1.0f / 60;

// Equal minimum and maximum take the chance out of load times: 0.1 s to initialise plus 0.3 s to
// load is 0.4 s, well inside the one second OpenBar waits by default.
inline AdNetworkSettings QuickAds() {
  AdNetworkSettings s;
  s.initialiseSeconds = 0.1f;
  for (AdKindSettings* k : {&s.banner, &s.interstitial, &s.rewarded}) {
    k->loadSecondsMin = 0.3f;
    k->loadSecondsMax = 0.3f;
  }
  s.interstitial.adSeconds = 2;
  s.interstitial.closeAfterSeconds = 1;
  s.rewarded.adSeconds = 3;
  s.rewarded.closeAfterSeconds = 1;
  return s;
}

class RewardScreen : public SceneSource {
 public:
  struct Scene {
    UIManager* ui = nullptr;
    RewardedUI* panel = nullptr;
    CountingAnim* diamonds = nullptr;
    CountingAnim* stars = nullptr;
    BarScaleAds* bar = nullptr;
    Pointer* pointer = nullptr;
    SceneObject* plainButton = nullptr;
    TextLabel* noVideo = nullptr;
    TextLabel* coinText = nullptr;  // the interface's current-coin counter
    // Counts whenTakeMoney for the current build only, since a reload resets it to 0 with the rest
    // of s.
    int taken = 0;
  };

  explicit RewardScreen(World& world, bool withAds = true) : world_(world), withAds_(withAds) {}

  // With a single scene, loading index 0 again rebuilds this same screen, which is how a test
  // moves the level on.
  int SceneCount() const override { return 1; }
  std::string SceneName(int) const override { return "reward"; }
  void BuildScene(World& w, int) override {
    ++builds;
    // The facade outlives a reload, so only a build that finds none creates it; otherwise each
    // load would add another.
    if (withAds_ && !AdsController::Instance(w)) BuildAds(w);
    s = Scene{};
    SceneObject& uiObject = w.CreateObject("Interface");
    s.ui = &uiObject.AddComponent<UIManager>();
    s.ui->rewardDiamond = 10;
    s.ui->rewardStar = 3;
    s.coinText = &w.CreateObject("CoinText", &uiObject.GetTransform()).AddComponent<TextLabel>();
    s.ui->coinController.currentCoinTexts.push_back(Ref<TextLabel>(*s.coinText));
    SceneObject& panel = w.CreateObject("Panel", &uiObject.GetTransform());
    // Hidden before its children and components are added, so the counts cannot begin until
    // OpenBar shows the panel, when all references are set.
    panel.SetActive(false);
    s.diamonds = &w.CreateObject("Diamonds", &panel.GetTransform()).AddComponent<CountingAnim>();
    s.stars = &w.CreateObject("Stars", &panel.GetTransform()).AddComponent<CountingAnim>();
    s.diamonds->completedTime = 0.5f;
    s.stars->completedTime = 0.5f;
    SceneObject& barObject = w.CreateObject("Bar", &panel.GetTransform());
    s.bar = &barObject.AddComponent<BarScaleAds>();
    s.pointer = &w.CreateObject("Pointer", &barObject.GetTransform()).AddComponent<Pointer>();
    // A watched claim therefore pays 10 * 2 = 20 diamonds and 3 * 2 = 6 stars, against 10 and 3
    // for the plain reward.
    s.pointer->multiple = 2;
    s.bar->pointer = Ref<Pointer>(*s.pointer);
    s.bar->textDiamond = Ref<TextLabel>(
        w.CreateObject("DiamondText", &barObject.GetTransform()).AddComponent<TextLabel>());
    s.bar->textStar = Ref<TextLabel>(
        w.CreateObject("StarText", &barObject.GetTransform()).AddComponent<TextLabel>());
    s.plainButton = &w.CreateObject("PlainRewardButton", &barObject.GetTransform());
    s.plainButton->SetActive(false);
    s.bar->noTextButton = Ref<SceneObject>(*s.plainButton);
    SceneObject& message = w.CreateObject("NoVideo", &barObject.GetTransform());
    message.SetActive(false);
    s.noVideo = &message.AddComponent<TextLabel>();
    s.bar->noVideoText = Ref<TextLabel>(*s.noVideo);
    connection_ = s.bar->whenTakeMoney.AddListener([this] { ++s.taken; });
    s.panel = &panel.AddComponent<RewardedUI>();
    s.panel->barScaleAds = Ref<BarScaleAds>(*s.bar);
    s.panel->diamondCountingAnim = Ref<CountingAnim>(*s.diamonds);
    s.panel->starCountingAnim = Ref<CountingAnim>(*s.stars);
  }

  // Loads the scene, lets the first rewarded ad load, and shows the panel until the bar is open.
  void OpenBar(float waitForAds = 1) {
    Seconds(waitForAds);
    s.panel->Owner().SetActive(true);
    // Gives up after 600 frames, 10 seconds, without reporting a failure, so a test that depends
    // on the open bar must assert it.
    for (int i = 0; i < 600 && !s.bar->Owner().ActiveInTree(); ++i) world_.Step(kFrame);
  }
  void Seconds(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under 18 for 0.3 s still gives 18
    // steps and not 17.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world_.Step(kFrame);
  }
  // Steps until no full-screen ad shows any more (at most a minute).
  void UntilAdGone() {
    // Returns at once when no ad is up, so it may also follow a claim that found no video.
    for (int i = 0; i < 3600 && Network().Screen().fullScreen; ++i) world_.Step(kFrame);
  }
  // Needs a network installed in the world, as Rewarded below needs the facade; neither checks for
  // null.
  SimulatedAdNetwork& Network() { return *world_.FindSystem<SimulatedAdNetwork>(); }
  RewardedController& Rewarded() { return *AdsController::Instance(world_)->rewardedController; }
  // The bar's message, when it shows.
  std::string Message() const { return s.noVideo->Owner().ActiveInTree() ? s.noVideo->Text() : ""; }
  int Coins() const { return StoreOf(world_).GetInt("Coin"); }
  int Stars() const { return StoreOf(world_).GetInt("startCounter"); }

  Scene s;
  // Goes up with every load, so a test can confirm that a reload really took place.
  int builds = 0;

 private:
  void BuildAds(World& w) {
    SceneObject& o = w.CreateObject("Ads");
    AdsController& ads = o.AddComponent<AdsController>();
    ads.bannerController = Ref<BannerController>(o.AddComponent<BannerController>());
    ads.interstitalController = Ref<InterstitalController>(o.AddComponent<InterstitalController>());
    ads.rewardedController = Ref<RewardedController>(o.AddComponent<RewardedController>());
  }

  World& world_;
  bool withAds_;
  Connection connection_;
};

}  // namespace seam
