#pragma once
// The simulated leaderboard: five rows around the player, made up from the stored star total
// and rank number. The first board shows when the leaderboard first runs; NewScore (bound in
// scene data) shows a board for the star total stored at that moment. Each board is rebuilt
// whole, so calling NewScore again shows a fresh board rather than growing the lists. Stored
// numbers out of range are shown as sane rows, and said once in the log.

#include <vector>

#include "leaderboard/LeaderScore.h"
#include "leaderboard/RandomScoreBot.h"
#include "leaderboard/UserNames.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace seam {

class LeaderBoard : public Component {
 public:
  std::vector<Ref<LeaderScore>> leaderScores;
  RandomScoreBot randomScoreBot;

  void NewScore();
  void OnFirstRun() override;

 private:
  // Fills the rows that exist from `scores`, with a fresh name each.
  void Show(const std::vector<int>& scores, bool withAnim);
  void ReportStoredValues();

  UserNames userNames;
  bool reported_ = false;
};

}  // namespace seam
