#pragma once
// The finish's score ladder and the drawn reward. Enabling it builds a ladder of numbered,
// coloured panels from a template (hidden afterwards); RunFinishBar draws the level's reward
// into the interface manager and raises the bar to a height that matches the draw.

#include <vector>

#include "finish/FinishBar.h"
#include "finish/ScorePanel.h"
#include "platform/core/Rgba.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"

namespace seam {

class FinishScore : public Component {
 public:
  // Panel colours, used in turn; at least one.
  std::vector<Rgba> colors;
  Ref<ScorePanel> scorePanel;
  Ref<FinishBar> finishBar;
  int createTotal = 10;
  // Largest step between the numbers of neighbouring panels.
  int scoreArithmetic = 2;

  void Run();
  void RunFinishBar();
  float Distance() const { return distance; }

  void OnEnable() override;

 private:
  // Height of one panel: the template's local scale y once a ladder is built.
  float distance = 3;
};

}  // namespace seam
