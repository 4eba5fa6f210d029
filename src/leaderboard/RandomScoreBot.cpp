/*
 * Builds five scores around the player's stored total. CurrentTable makes the first table, and
 * NewScoreTable takes that table's top score as the lower bound for the rows below the player, so
 * it depends on CurrentTable having run. Both use NewScore to append the scores and sort them.
 */
#include "leaderboard/RandomScoreBot.h"

#include <algorithm>
#include <utility>

#include "leaderboard/StarCounter.h"

namespace seam {

void RegisterRandomScoreBot(TypeRegistry& types) {
  RegisterRecord<RandomScoreBot>(types, "RandomScoreBot")
      .Field("currentScores", &RandomScoreBot::currentScores)
      .Field("newScore", &RandomScoreBot::newScore)
      .Field("yourScore", &RandomScoreBot::yourScore);
}

void RandomScoreBot::CurrentTable(World& world) {
  yourScore = ShownStars(StarCounter(world).starValue());
  currentScores.clear();
  if (yourScore != 0) {
    NewScore(world, currentScores, 0, kRows);
  } else {
    // A total of 0 gives five zeros; the random path would put 1 or 2 in the top rows.
    currentScores.assign(kRows, 0);
  }
}

void RandomScoreBot::NewScoreTable(World& world) {
  yourScore = ShownStars(StarCounter(world).starValue());
  const int minValue = currentScores.empty() ? 0 : currentScores.front();
  newScore.clear();
  NewScore(world, newScore, minValue, kRows);
}

void RandomScoreBot::NewScore(World& world, std::vector<int>& scoreList, int minValue, int lenght) {
  Random& random = world.GetRandom();
  for (int i = 0; i < lenght; ++i) {
    long long score = yourScore;
    if (i < 2) {
      score += random.Range(1, 3);
    } else if (i > 2) {
      score -= random.Range(1, 3);
      // In the first table a total of 1 less a draw of 2 gives -1, which the bound of 0 lifts to
      // 0.
      score = std::max<long long>(score, minValue);
    }
    scoreList.push_back(SaturateStars(score));
  }
  // The draws are independent, so a total of 10 can give 11 before 12 until the list is sorted.
  LargestToSmallest(scoreList);
}

void RandomScoreBot::LargestToSmallest(std::vector<int>& _list) {
  for (size_t p = 0; p < _list.size(); ++p) {
    for (size_t q = p + 1; q < _list.size(); ++q) {
      if (_list[p] < _list[q]) std::swap(_list[p], _list[q]);
    }
  }
}

}  // namespace seam
