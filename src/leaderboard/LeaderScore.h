#pragma once
// One row of the leaderboard: its data (rank number, name, star count, whether it is the
// player's row) and the three labels that show it. The rank numbers count around the player's
// stored rank number: row 0 shows it + 2, the player's row 2 shows it, row 4 shows it - 2.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"
#include "platform/ui/TextLabel.h"

namespace seam {

class LeaderScoreInfo {
 public:
  static constexpr int kYourRow = 2;

  LeaderScoreInfo() = default;
  // The data of row `_index`; reads the rank number through a new StarCounter.
  LeaderScoreInfo(World& world, int _index, std::string _myName, int _score);

  int index = 0;
  std::string myName;
  int score = 0;
  bool isYou = false;
};

class LeaderScore : public Component {
 public:
  Ref<TextLabel> indexText;
  Ref<TextLabel> indexAndNameText;
  Ref<TextLabel> scoreText;
  LeaderScoreInfo scoreInfo;

  // Shows the data (the player's row reads "You"); a missing label is left out.
  LeaderScore& UpdateInfo(LeaderScoreInfo _scoreInfo);
  LeaderScore& UpdateInfoWithAnim(LeaderScoreInfo _scoreInfo);
};

}  // namespace seam
