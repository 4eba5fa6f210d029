/*
 * Plays a small season through PlaySeason, then plays the same runs one by one and compares the
 * sums cell by cell. The hand-played runs have to use the same level indices, skills and seeds as
 * the season, or the two sides stop being comparable. At the end the printed table is searched for
 * one row built from the sums.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Season.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

namespace seam {
namespace {

// Two shipped levels, two seeds: every cell of the table holds the sums of the runs that level,
// skill and seed give when played on their own (a fresh store set to the level), and the
// table prints their means. On these levels the novice is knocked back more than the expert.
TEST(SeasonTest, TheTablesNumbersAreWhatTheRunsGave) {
  // Gives rows for the level indices 3 and 4, with two runs in each cell.
  SeasonOptions options;
  options.firstLevel = 3;
  options.levels = 2;
  options.seeds = 2;
  const std::vector<SeasonRow> rows = PlaySeason(options);
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<Skill>& people = Skill::People();
  long noviceBumps = 0, expertBumps = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const int levelIndex = options.firstLevel + static_cast<int>(r);
    EXPECT_EQ(rows[r].levelIndex, levelIndex);
    ASSERT_EQ(rows[r].skills.size(), people.size());
    for (size_t s = 0; s < people.size(); ++s) {
      SCOPED_TRACE("level index " + std::to_string(levelIndex) + ", " + people[s].name);
      SeasonCell played;
      // Seeds count from 1, and the same number goes to both the session and the autopilot.
      for (uint64_t seed = 1; seed <= 2; ++seed) {
        auto store = std::make_shared<MemoryStore>();
        // Has to be set before the session is built on this store, so that the run starts on the
        // wanted level.
        store->SetInt("ActiveLevelDataxaa", levelIndex);
        auto script = std::make_shared<ScriptedInput>();
        GameSession session(DiskContentFiles::DefaultRoot(), store, seed, script);
        Autopilot pilot(session.GetWorld(), script, people[s], seed);
        while (session.LevelsFinished() == 0) {
          pilot.BeforeFrame();
          session.Step();
          ASSERT_LT(session.Current().seconds, 300);
        }
        const LevelReport& level = session.Finished().front();
        EXPECT_EQ(level.levelIndex, levelIndex);
        ++played.runs;
        played.wins += level.result == "won";
        played.bumps += level.bumps;
        played.pieces += level.pieces;
        played.picked += level.picked;
        EXPECT_LE(level.picked, level.coins) << "the banked coins hold the picked ones";
      }
      const SeasonCell& cell = rows[r].skills[s];
      EXPECT_EQ(cell.runs, played.runs);
      EXPECT_EQ(cell.wins, played.wins);
      EXPECT_EQ(cell.bumps, played.bumps);
      EXPECT_EQ(cell.pieces, played.pieces);
      EXPECT_EQ(cell.picked, played.picked);
      // Matched by name: if neither name existed, both sums would stay 0 and the strict comparison
      // at the end would fail.
      if (people[s].name == "novice") noviceBumps += played.bumps;
      if (people[s].name == "expert") expertBumps += played.bumps;
    }
  }
  EXPECT_GT(noviceBumps, expertBumps);

  const std::string table = SeasonTable(rows);
  char row[64];
  // The second row's first skill is used because its columns directly follow the level number.
  // Index 4 prints as level 5, and the sums are halved for the two seeds: 3 knock-backs print as
  // 1.50.
  const SeasonCell& c = rows[1].skills[0];
  std::snprintf(row, sizeof row, "| %d | %d/%d | %.2f | %.1f | %.1f |", rows[1].levelIndex + 1,
                c.wins, c.runs, c.bumps / 2.0, c.pieces / 2.0, c.picked / 2.0);
  EXPECT_NE(table.find(row), std::string::npos) << row << " in\n" << table;
  // Searching backwards from position 0 can match just there, so this asks whether the table
  // starts with the header.
  EXPECT_EQ(table.rfind("| level | novice won | knock-backs | pieces | coins | average won |", 0),
            0u)
      << table;
}

}  // namespace
}  // namespace seam
