#include "leaderboard/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterLeaderBoard(TypeRegistry& types);
void RegisterLeaderScore(TypeRegistry& types);
void RegisterRandomScoreBot(TypeRegistry& types);

namespace leaderboard {

void RegisterTypes(TypeRegistry& types) {
  RegisterLeaderBoard(types);
  RegisterLeaderScore(types);
  RegisterRandomScoreBot(types);
}

}  // namespace leaderboard
}  // namespace seam
