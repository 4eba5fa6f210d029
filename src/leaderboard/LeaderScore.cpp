/*
 * Turns a row number, a name and a score into the data of one row, then writes that data to the
 * labels. The rank is worked out when the info is built; the player's drawn name is replaced only
 * when the row is shown.
 */
#include "leaderboard/LeaderScore.h"

#include <utility>

#include "leaderboard/StarCounter.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterLeaderScore(TypeRegistry& types) {
  RegisterComponent<LeaderScore, Component>(types, "LeaderScore")
      .Field("indexText", &LeaderScore::indexText)
      .Field("indexAndNameText", &LeaderScore::indexAndNameText)
      .Field("scoreText", &LeaderScore::scoreText);
}

LeaderScoreInfo::LeaderScoreInfo(World& world, int _index, std::string _myName, int _score)
    : myName(std::move(_myName)), score(_score) {
  isYou = _index == kYourRow;
  const int a = ShownArrangement(StarCounter(world).arrangement());
  // With a = 9700, row 0 gets 9702, row 2 gets 9700 and row 4 gets 9698; the sum is done in long
  // long so that it cannot overflow.
  index = SaturateStars(static_cast<long long>(a) - _index + 2);
}

LeaderScore& LeaderScore::UpdateInfo(LeaderScoreInfo _scoreInfo) {
  scoreInfo = std::move(_scoreInfo);
  if (scoreInfo.isYou) scoreInfo.myName = "You";
  if (indexText) indexText->SetText(std::to_string(scoreInfo.index));
  if (indexAndNameText) indexAndNameText->SetText(scoreInfo.myName);
  if (scoreText) scoreText->SetText(std::to_string(scoreInfo.score));
  return *this;
}

LeaderScore& LeaderScore::UpdateInfoWithAnim(LeaderScoreInfo _scoreInfo) {
  return UpdateInfo(std::move(_scoreInfo));
}

}  // namespace seam
