#pragma once
// Makes the leaderboard's star counts from the player's star total: two rows a little above the
// player, the player, two a little below (never below a lower bound), largest first. Each table
// is rebuilt from empty, so it always holds exactly five entries. A value record in the
// leaderboard's scene data.

#include <vector>

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

class RandomScoreBot {
 public:
  static constexpr int kRows = 5;

  // The board when the scene opened, largest first.
  std::vector<int> currentScores;
  // The board after the level's stars, largest first.
  std::vector<int> newScore;
  // The star total read when a board was last made (0 for a stored total below 0).
  int yourScore = 0;

  void CurrentTable(World& world);
  // Rows below the player start at the first board's top score (0 when there is no first board).
  void NewScoreTable(World& world);

 private:
  void NewScore(World& world, std::vector<int>& scoreList, int minValue, int lenght);
  static void LargestToSmallest(std::vector<int>& _list);
};

}  // namespace seam
