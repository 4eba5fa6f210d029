#pragma once
// The reward bar: shows the level's reward times the pointer's multiplier and pays it out once,
// either multiplied after a watched rewarded ad (Claim) or plain (TakeMoney, which first shows a
// loaded interstitial). The multiplied reward is paid when the ads SDK reports it, however late:
// after the ad's close, or after this bar's scene is gone (then straight into the saved totals).
// Whichever payout comes first is the one the bar makes; a watched ad's reward that comes after
// the plain one adds only what the multiplier adds on top, so nothing is paid twice; while the
// bar's scene still shows, that top-up goes through its wallet and the coin counter shows the
// whole reward. A claim that brings no reward (no ad to show, no ads controller, an ad that
// failed to show or was closed before its end) shows the plain-reward button at once, so the
// player can always go on; when no ad could be shown, `noVideoText` says so ("No video right
// now").

#include <memory>

#include "platform/events/SceneEvent.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextLabel.h"
#include "rewardscreen/Pointer.h"

namespace seam {

class BarScaleAds : public Component {
 public:
  static constexpr float kPlainButtonDelay = 2;
  static constexpr const char* kNoVideoMessage = "No video right now";

  Ref<Pointer> pointer;
  int earnDiamond = 0;
  int earnStar = 0;
  // Scene data only; nothing reads it.
  int defaultEarn = 0;
  Ref<TextLabel> textDiamond;
  Ref<TextLabel> textStar;
  Ref<SceneObject> noTextButton;
  // Optional: shown with kNoVideoMessage when a claim finds no ad to show, hidden when an ad shows.
  Ref<TextLabel> noVideoText;
  SceneEvent<> whenTakeMoney;

  void Write();
  int getMultiple() const;
  void Claim();
  void TakeMoney();

  void OnEnable() override;
  void OnDisable() override;
  void OnFirstRun() override;

  // What this bar has paid out (for one opening of the reward screen).
  struct Payout {
    bool paid = false;
    int diamonds = 0;
    int stars = 0;
  };
  const Payout& Paid() const { return *payout_; }

 private:
  Routine ShowPlainButton();
  // A claim came to nothing: the plain reward is within reach now, and the message says whether
  // no ad could be shown.
  void ClaimEndedWithoutReward(bool noVideo);
  void ShowNoVideo(bool shown);
  static void PayMultiplied(Ref<BarScaleAds> bar, World& world, std::shared_ptr<Payout> payout,
                            int diamonds, int stars);

  int multiple = 1;
  Connection pointerListener_;
  std::shared_ptr<Payout> payout_ = std::make_shared<Payout>();
};

}  // namespace seam
