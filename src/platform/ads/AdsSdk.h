#pragma once
// The ads SDK the game's ad controllers talk to: initialisation, the request configuration, a
// banner view, and interstitial and rewarded ads with their load, show, close and reward
// events. Every callback an SDK gives back to the game (load completion, opened, closed, failed
// to show, reward earned, initialisation complete) runs on the main thread, through the world's
// dispatch of posted work, however the SDK makes it. An SDK is a world system; AdsSdk::Of finds
// the one installed, or installs the simulated network with its built-in settings.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/World.h"

namespace seam {

enum class AdKind { Banner, Interstitial, Rewarded };
const char* AdKindName(AdKind kind);

struct AdError {
  int code = 0;
  std::string message;
};

// A request: an empty one, or one with keywords that describe the game's content.
struct AdRequest {
  std::vector<std::string> keywords;
};

enum class ChildDirectedTreatment { Unspecified, Yes, No };

// The device id that stands for a simulator in a test device list.
inline constexpr const char* kSimulatorDeviceId = "SIMULATOR";

struct RequestConfiguration {
  ChildDirectedTreatment childDirected = ChildDirectedTreatment::Unspecified;
  std::vector<std::string> testDeviceIds;
};

enum class BannerSize { Standard };  // 320 x 50 points
enum class BannerPosition { Bottom, Top };

// What a watched rewarded ad gives; the game ignores the details.
struct AdReward {
  std::string type;
  double amount = 0;
};

// A loaded interstitial or rewarded ad. Handlers are set and called on the main thread.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual AdKind Kind() const = 0;
  // Loaded, not yet shown, and not destroyed.
  virtual bool CanShowAd() const = 0;
  // Shows the ad in front of the game; a failure arrives as onFailedToShow.
  virtual void Show() = 0;
  // A rewarded ad: `onReward` runs when the viewer has earned the reward (not when the ad is
  // closed before its end).
  virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
  // Frees the ad; it shows no more and its opened, closed and failed events are not delivered.
  virtual void Destroy() = 0;

  std::function<void()> onOpened;
  std::function<void()> onClosed;
  std::function<void(const AdError&)> onFailedToShow;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Loads an ad into the view; once loaded the banner shows at its position.
  virtual void LoadAd(AdRequest request) = 0;
  virtual void Destroy() = 0;

  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onFailedToLoad;
};

// What the ads put on the screen, for a front end to draw over the game. Rects are fractions of
// the screen with the origin at the bottom-left corner.
struct AdScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float fx, float fy) const {
    return fx >= x && fx <= x + width && fy >= y && fy <= y + height;
  }
};

struct AdScreenState {
  bool bannerShown = false;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  AdScreenRect bannerRect;
  // A full-screen ad in front of the game: it covers the whole screen and takes all input.
  bool fullScreen = false;
  AdKind fullScreenKind = AdKind::Interstitial;
  float secondsLeft = 0;
  // The close control shows once closing is allowed; a press inside it closes the ad.
  bool closeAllowed = false;
  AdScreenRect closeRect;
};

class AdsSdk : public WorldSystem {
 public:
  // `ad` is set when the load succeeded, `error` when it did not.
  using LoadCallback =
      std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

  // Starts the SDK; `onComplete` runs once it is ready. Calling it again is harmless, and loads
  // may be asked for before it completes.
  virtual void Initialise(std::function<void()> onComplete) = 0;
  // Whether game time stands still while a full-screen ad is in front.
  virtual void SetPauseGameWhileFullScreen(bool pause) = 0;
  virtual void SetRequestConfiguration(RequestConfiguration configuration) = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(std::string unitId, BannerSize size,
                                                   BannerPosition position) = 0;
  virtual void LoadInterstitial(std::string unitId, AdRequest request, LoadCallback done) = 0;
  virtual void LoadRewarded(std::string unitId, AdRequest request, LoadCallback done) = 0;

  virtual AdScreenState Screen() const = 0;
  // Presses the close control of the ad in front: false when none shows or it cannot close yet.
  virtual bool PressClose() = 0;

  static AdsSdk& Of(World& world);
};

}  // namespace seam
