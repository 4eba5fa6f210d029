#pragma once
// Five parameterless ad callbacks and their raise operations, each doing nothing when its
// callback is unset. Nothing in the game creates one or raises them.

#include <functional>

namespace seam {

class AdsEvents {
 public:
  using OnAdLoadedDelegate = std::function<void()>;
  using OnAdFailedToLoadDelegate = std::function<void()>;
  using OnAdFailedToShowDelegate = std::function<void()>;
  using OnAdClosedDelegate = std::function<void()>;
  using OnUserEarnedRewardDelegate = std::function<void()>;

  OnAdLoadedDelegate OnAdLoadedEvent;
  OnAdFailedToLoadDelegate OnAdFailedToLoadEvent;
  OnAdFailedToShowDelegate OnAdFailedToShowEvent;
  OnAdClosedDelegate OnAdClosedEvent;
  OnUserEarnedRewardDelegate OnUserEarnedRewardEvent;

  void InvokeAdLoaded() { Call(OnAdLoadedEvent); }
  void InvokeAdFailedToLoad() { Call(OnAdFailedToLoadEvent); }
  void InvokeAdFailedToShow() { Call(OnAdFailedToShowEvent); }
  void InvokeAdClosed() { Call(OnAdClosedEvent); }
  void InvokeUserEarnedReward() { Call(OnUserEarnedRewardEvent); }

 private:
  static void Call(const std::function<void()>& f) {
    if (f) f();
  }
};

}  // namespace seam
