/*
 * Lets a test stand in for the ads SDK and decide when each thing happens. FakeSdk records every
 * full-screen load with its callback and frame, and Fill or NoFill runs the callback of the newest
 * load of a kind. Fill hands back the FakeAd it delivered, whose Close, FailToShow and Reward run
 * the handlers set on it. Nothing completes by itself, so a controller must have asked for a load
 * before the test can answer it.
 */
#pragma once
// Ad controller fixtures: an SDK double that the test drives event by event (loads complete,
// ads close or fail when the test says so), and a facade object with the three controllers.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "platform/ads/AdsSdk.h"
#include "platform/scene/World.h"

namespace seam {

constexpr float kFrame = 1.0f / 60;

class FakeAd : public FullScreenAd {
 public:
  explicit FakeAd(AdKind kind) : kind_(kind) {}
  AdKind Kind() const override { return kind_; }
  // An ad can be shown once: after either Show, or after Destroy, this is false.
  bool CanShowAd() const override { return !destroyed && shows == 0; }
  void Show() override { ++shows; }
  void Show(std::function<void(const AdReward&)> onReward) override {
    ++shows;
    reward = std::move(onReward);
  }
  // Only marks the ad; its handlers stay set, so a test can still send late events from a
  // destroyed ad.
  void Destroy() override { destroyed = true; }

  void Close() {
    // Calls a copy, so the handler may clear or replace onClosed while it runs.
    if (auto h = onClosed) h();
  }
  void FailToShow() {
    if (auto h = onFailedToShow) h(AdError{5, "failed"});
  }
  void Reward() {
    // Does nothing until the ad was shown with a reward handler.
    if (auto h = reward) h(AdReward{"reward", 1});
  }

  int shows = 0;
  bool destroyed = false;
  std::function<void(const AdReward&)> reward;

 private:
  AdKind kind_;
};

class FakeBanner : public BannerView {
 public:
  void LoadAd(AdRequest) override { ++loads; }
  void Destroy() override {}
  int loads = 0;
};

class FakeSdk : public AdsSdk {
 public:
  struct Load {
    AdKind kind;
    std::string unitId;
    AdRequest request;
    LoadCallback done;
    // The world's frame count when the load was asked for; a difference of 60 between two loads
    // means 1 s.
    uint64_t frame;
  };

  explicit FakeSdk(World& world) : world_(world) {}

  // Drops the callback, so initialisation never completes with this SDK.
  void Initialise(std::function<void()>) override { ++initialised; }
  void SetPauseGameWhileFullScreen(bool p) override { pause = p; }
  void SetRequestConfiguration(RequestConfiguration c) override { configuration = c; }
  std::shared_ptr<BannerView> CreateBanner(std::string, BannerSize, BannerPosition) override {
    banner = std::make_shared<FakeBanner>();
    return banner;
  }
  void LoadInterstitial(std::string unit, AdRequest r, LoadCallback done) override {
    loads.push_back({AdKind::Interstitial, unit, r, std::move(done), world_.FrameCount()});
  }
  void LoadRewarded(std::string unit, AdRequest r, LoadCallback done) override {
    loads.push_back({AdKind::Rewarded, unit, r, std::move(done), world_.FrameCount()});
  }
  AdScreenState Screen() const override {
    AdScreenState s;
    s.fullScreen = fullScreen;
    return s;
  }
  bool PressClose() override { return false; }

  // Loads of one kind, in the order asked for.
  std::vector<Load*> LoadsOf(AdKind kind) {
    // The pointers lead into loads, and a further load may move its elements, so take a new list
    // after each request.
    std::vector<Load*> out;
    for (Load& l : loads) {
      if (l.kind == kind) out.push_back(&l);
    }
    return out;
  }
  // Completes the latest load of `kind` with a fresh ad, or with an error.
  std::shared_ptr<FakeAd> Fill(AdKind kind) {
    auto ad = std::make_shared<FakeAd>(kind);
    // Completed loads stay in the list: a second Fill without a new request runs the same callback
    // again. With no load of this kind, back() has nothing to return.
    LoadsOf(kind).back()->done(ad, std::nullopt);
    return ad;
  }
  void NoFill(AdKind kind) { LoadsOf(kind).back()->done(nullptr, AdError{3, "no fill"}); }

  std::vector<Load> loads;
  int initialised = 0;
  bool pause = false;
  bool fullScreen = false;
  RequestConfiguration configuration;
  std::shared_ptr<FakeBanner> banner;

 private:
  World& world_;
};

// The facade with its three controllers on one object that survives loads.
struct Facade {
  static Facade Make(World& world, const std::string& name = "Ads") {
    SceneObject& o = world.CreateObject(name);
    Facade f;
    f.ads = &o.AddComponent<AdsController>();
    f.banner = &o.AddComponent<BannerController>();
    f.interstitial = &o.AddComponent<InterstitalController>();
    f.rewarded = &o.AddComponent<RewardedController>();
    // The links are filled in once all three controllers exist, and before the caller steps the
    // world.
    f.ads->bannerController = Ref<BannerController>(*f.banner);
    f.ads->interstitalController = Ref<InterstitalController>(*f.interstitial);
    f.ads->rewardedController = Ref<RewardedController>(*f.rewarded);
    return f;
  }
  // Plain pointers that do not notice when the object is destroyed; hold a Ref where that can
  // happen.
  AdsController* ads = nullptr;
  BannerController* banner = nullptr;
  InterstitalController* interstitial = nullptr;
  RewardedController* rewarded = nullptr;
};

}  // namespace seam
