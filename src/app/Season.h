#pragma once
// `seamline run --season`: how hard each level is for people of each skill. Every level is
// played from a fresh store, by each named skill, once per seed; the table gives per level and
// skill the share of runs won, and the mean knock-backs, garments worn at the finish and coins
// picked up on the track.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"

namespace seam {

struct SeasonOptions {
  std::string contentDir;  // empty: the default content folder
  int seeds = 20;          // seeds 1 to seeds, each a run of the world and of the pilot's aim
  int firstLevel = 0;      // the level index to start from
  int levels = 0;          // this many levels from there; 0: every one the project lists
  double maxLevelSeconds = 600;
  bool progress = false;  // a line on standard error while it plays
};

// Sums over the runs of one level by one skill.
struct SeasonCell {
  int runs = 0;
  int wins = 0;
  long bumps = 0;
  long pieces = 0;
  long picked = 0;
};

struct SeasonRow {
  int levelIndex = 0;
  std::vector<SeasonCell> skills;  // in the order of Skill::People()
};

// One level, the one the stored level index names, played from a fresh store until it ends
// (or has run for maxSeconds: then its result is "stuck").
LevelReport PlayLevel(const std::filesystem::path& content, int levelIndex, const Skill& skill,
                      uint64_t seed, double maxSeconds);

std::vector<SeasonRow> PlaySeason(const SeasonOptions& options);

// The table as Markdown: a row per level, for each skill won runs, knock-backs, pieces, coins.
std::string SeasonTable(const std::vector<SeasonRow>& rows);

// Prints the table; 0 when every level was won by the expert in every run.
int RunSeason(const SeasonOptions& options);

}  // namespace seam
