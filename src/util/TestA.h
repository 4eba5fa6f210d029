#pragma once
// An ad test panel: OnClick (bound to a button) asks the rewarded-ad controller of the ads facade
// for a rewarded ad with the empty data name and the value 1, as the reward screen does;
// ChangeText writes the success text. Without a facade or a rewarded controller the click asks
// for nothing and says so in the log.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace seam {

class TestA : public Component {
 public:
  Ref<TextLabel> text;

  void OnClick();
  void ChangeText();
};

}  // namespace seam
