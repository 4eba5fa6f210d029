#pragma once
// Keeps one rewarded ad loaded (set up as soon as it is created) and shows it when a caller asks
// for the reward. The reward is handed over when the SDK reports it, exactly once per shown ad:
// a second report, or a report for an ad that is no longer the one asked for, pays nothing. It
// is stored under the caller's data name (the game passes "" and 1); a store write that fails is
// logged and the reward stays unpaid. The caller may also pass a handler, called on the main
// thread once the reward is paid, and when the ad ended (closed, or failed to show) before any
// reward came. A reward that arrives after the close is still paid.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/FullScreenAdController.h"

namespace seam {

class RewardedController : public FullScreenAdController {
 public:
  // How a shown ad came out for the caller.
  enum class Outcome { Rewarded, Closed, FailedToShow };
  using RewardHandler = std::function<void(Outcome)>;

  RewardedController() : FullScreenAdController(AdKind::Rewarded) {}

  // Emptied by Clear; nothing sets or raises it.
  std::function<void()> rewardEvent;
  bool canTakeReward = false;
  std::string dataName;
  int dataValue = 0;

  // Records the request and shows a rewarded ad if one is ready and no full-screen ad is in
  // front; true when it was shown. While a rewarded ad of this controller shows, a further
  // request changes nothing and returns false.
  bool ShowRewardedInterstitialAd(std::string _dataName, int value, RewardHandler onResult = {});
  // Stores the pending reward; false (and logged, and still pending) when the store refuses.
  bool GiveReward();
  RewardedController& Clear();
  void Write(std::string value);

  // Rewards paid since the controller was made.
  int RewardsPaid() const { return rewardsPaid_; }

  void OnCreate() override;

 protected:
  void OnAdEnded(bool failedToShow) override;

 private:
  struct Request {
    uint64_t id = 0;
    const FullScreenAd* ad = nullptr;
    RewardHandler onResult;
    bool paid = false;
    bool ended = false;
  };
  void OnUserEarnedReward(uint64_t request);

  std::optional<Request> shown_;
  uint64_t requests_ = 0;
  int rewardsPaid_ = 0;
};

}  // namespace seam
