#pragma once
// The reward panel: when shown it counts the level's diamonds up, then its stars, then opens
// the reward bar with the amounts the finish handed to the interface manager. Its listeners on
// the two counters are added when it is enabled and dropped when it is disabled, so showing it
// again never runs the counts or opens the bar twice.

#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "rewards/CountingAnim.h"
#include "rewardscreen/BarScaleAds.h"

namespace seam {

class RewardedUI : public Component {
 public:
  Ref<BarScaleAds> barScaleAds;
  Ref<CountingAnim> diamondCountingAnim;
  Ref<CountingAnim> starCountingAnim;

  void OpenScaleAds();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Connection diamondDone_;
  Connection starDone_;
};

}  // namespace seam
