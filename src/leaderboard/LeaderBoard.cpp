/*
 * Fills the board once on the first run and again on each NewScore call. Both paths check the
 * stored numbers, have randomScoreBot build a score table and pass it to Show, which gives each
 * score a random name and a rank number and hands them to a row. The check has to come first
 * because building a table creates a StarCounter, which writes a rank number when none is stored.
 */
#include "leaderboard/LeaderBoard.h"

#include <algorithm>
#include <optional>
#include <string>

#include "leaderboard/StarCounter.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"

namespace seam {

void RegisterLeaderBoard(TypeRegistry& types) {
  RegisterComponent<LeaderBoard, Component>(types, "LeaderBoard")
      .Field("leaderScores", &LeaderBoard::leaderScores)
      .NonEmpty()
      .Present()
      .Field("randomScoreBot", &LeaderBoard::randomScoreBot)
      .Method("NewScore", &LeaderBoard::NewScore);
}

void LeaderBoard::OnFirstRun() {
  ReportStoredValues();
  randomScoreBot.CurrentTable(GetWorld());
  Log::Note("Total star");
  Show(randomScoreBot.currentScores, false);
}

void LeaderBoard::NewScore() {
  ReportStoredValues();
  randomScoreBot.NewScoreTable(GetWorld());
  Show(randomScoreBot.newScore, true);
}

void LeaderBoard::Show(const std::vector<int>& scores, bool withAnim) {
  World& world = GetWorld();
  // The shorter list decides: with three rows and five scores, only rows 0 to 2 are filled.
  const size_t rows = std::min(scores.size(), leaderScores.size());
  for (size_t r = 0; r < rows; ++r) {
    std::string name = userNames.getUserName(world.GetRandom());
    LeaderScoreInfo info(world, static_cast<int>(r), std::move(name), scores[r]);
    LeaderScore* row = leaderScores[r].Get();
    if (!row) continue;
    if (withAnim) {
      row->UpdateInfoWithAnim(std::move(info));
    } else {
      row->UpdateInfo(std::move(info));
    }
  }
}

// Checked before the board reads the store, so that the rank number a fresh install seeds is
// never mistaken for a missing one.
void LeaderBoard::ReportStoredValues() {
  // The flag stays false while the numbers are in range, so the check runs for each board until it
  // first finds a problem.
  if (reported_) return;
  const KeyValueStore& store = StoreOf(GetWorld());
  std::string problems;
  auto note = [&](const char* key, const char* what, const std::string& shown) {
    problems += std::string(problems.empty() ? "" : "; ") + "\"" + key + "\" " + what +
                ", shown as " + shown;
  };
  const std::optional<int> stars = store.FindInt("startCounter");
  // A key that exists but gives no int is noted; an absent key is normal and is not.
  if (!stars && store.HasKey("startCounter")) note("startCounter", "is not a number", "0");
  if (stars && *stars != ShownStars(*stars))
    note("startCounter", ("holds " + std::to_string(*stars)).c_str(), "0");
  const std::optional<int> rank = store.FindInt("arrangement");
  if (!rank && store.HasKey("arrangement"))
    note("arrangement", "is not a number", std::to_string(StarCounter::kArrangementFloor));
  // A stored rank of 1 differs from the 3 that is shown, so it is noted with both numbers.
  if (rank && *rank != ShownArrangement(*rank))
    note("arrangement", ("holds " + std::to_string(*rank)).c_str(),
         std::to_string(ShownArrangement(*rank)));
  if (problems.empty()) return;
  reported_ = true;
  Log::Write("Leaderboard: stored values out of range: " + problems);
}

}  // namespace seam
