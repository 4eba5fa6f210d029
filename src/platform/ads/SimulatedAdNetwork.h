#pragma once
// The ads SDK stand-in: a seeded simulated ad network. Loads fill or fail after a drawn latency,
// shown ads run for their length with a close control that shows after a while, a simulated
// viewer closes them (a rewarded one sometimes before its end), and the network can misreport
// rewards (twice, or after the close), all as its settings say. Its events are delivered from
// its own thread (AdDelivery) into the world's main-thread dispatch; its clock is the world's
// unscaled frame time, so a run with a fixed frame time repeats exactly. Every random draw is
// made on the main thread, in call order, from the network's own seeded source.
//
// While a full-screen ad is in front it takes all input (the game sees none; a press on its
// close control closes it once closing is allowed) and, with the pause option on, game time
// stands still until it closes.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdDelivery.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/AdsSdk.h"
#include "platform/input/Input.h"

namespace seam {

class SimulatedAdNetwork final : public AdsSdk, public InputFrontLayer {
 public:
  // What the network was asked for, kept for tools and tests.
  struct RequestRecord {
    AdKind kind = AdKind::Banner;
    std::string unitId;
    AdRequest request;
    double at = 0;
  };

  // The built-in settings, delivering through the world's dispatch.
  explicit SimulatedAdNetwork(World& world);
  SimulatedAdNetwork(World& world, AdNetworkSettings settings);
  // Delivering through `post` instead (tests drive the main-thread side themselves).
  SimulatedAdNetwork(World& world, AdNetworkSettings settings, AdDelivery::Post post);
  ~SimulatedAdNetwork() override;

  // Makes a network from `settings` and installs it in the world, in place of none.
  static SimulatedAdNetwork& Install(World& world, AdNetworkSettings settings);

  void Initialise(std::function<void()> onComplete) override;
  void SetPauseGameWhileFullScreen(bool pause) override;
  void SetRequestConfiguration(RequestConfiguration configuration) override;
  std::shared_ptr<BannerView> CreateBanner(std::string unitId, BannerSize size,
                                           BannerPosition position) override;
  void LoadInterstitial(std::string unitId, AdRequest request, LoadCallback done) override;
  void LoadRewarded(std::string unitId, AdRequest request, LoadCallback done) override;
  AdScreenState Screen() const override;
  bool PressClose() override;

  // The frame's clock step and delivery: moves the network time on by the unscaled frame time
  // and posts every event due by then.
  void OnInput(World& world) override;
  bool TakeInput(const InputState& state, Vec2 screenSize) override;

  // Applies to loads and shows asked for from now on; the seed is not drawn again.
  void SetSettings(AdNetworkSettings settings);
  const AdNetworkSettings& Settings() const;
  double Clock() const;
  // The latest requests, oldest first: at least the last kRequestLimit / 2 of them.
  static constexpr size_t kRequestLimit = 64;
  const std::vector<RequestRecord>& Requests() const;
  int InitialiseCalls() const;
  bool PausesGame() const;
  const RequestConfiguration& Configuration() const;
  // Ads handed out by loads and not yet destroyed.
  int LiveAds() const;
  // Events scheduled and not yet delivered.
  size_t PendingEvents() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// Installs the network configured by the content folder's ads.json (an empty path: the default
// content folder), or with the built-in
// settings when the folder has none. A file that cannot be used is reported in one log line,
// naming the file and the field, and the built-in settings are used.
SimulatedAdNetwork& InstallAdNetwork(World& world, const std::filesystem::path& contentRoot);

}  // namespace seam
