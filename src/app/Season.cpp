/*
 * Measures level difficulty by playing each chosen level with each named skill over a range of
 * seeds, then prints the sums as a Markdown table. PlayLevel does one run in a session and store
 * of its own, PlaySeason adds the reports into a cell per level and skill, and SeasonTable turns
 * the cells into ratios and means. The cells follow the order of Skill::People(), which the
 * table's header and the expert check in RunSeason rely on.
 */
#include "app/Season.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "flow/LevelInfo.h"
#include "flow/LevelManager.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

namespace seam {

namespace fs = std::filesystem;

LevelReport PlayLevel(const fs::path& content, int levelIndex, const Skill& skill, uint64_t seed,
                      double maxSeconds) {
  auto store = std::make_shared<MemoryStore>();
  // Stored before the session is built, so that the session starts on this level and not on a
  // fresh store's default.
  LevelInfo(*store).activeLevelId(levelIndex);
  auto script = std::make_shared<ScriptedInput>();
  GameSession session(content, store, seed, script);
  Autopilot pilot(session.GetWorld(), script, skill, seed);
  while (session.LevelsFinished() == 0) {
    pilot.BeforeFrame();
    session.Step();
    // Without this limit a level that never ends would keep the loop going forever. The report
    // returned is the unfinished one, so its bumps and coins still enter the sums, but it is no
    // win.
    if (session.Current().seconds > maxSeconds) {
      LevelReport stuck = session.Current();
      stuck.result = "stuck";
      return stuck;
    }
  }
  return session.Finished().front();
}

std::vector<SeasonRow> PlaySeason(const SeasonOptions& options) {
  const fs::path content =
      options.contentDir.empty() ? DiskContentFiles::DefaultRoot() : fs::path(options.contentDir);
  size_t listed = 0;
  {
    // A session opened only to read the level list, and closed with this block before the real
    // runs begin. Without a level manager listed stays 0, and the check below throws.
    GameSession session(content, std::make_shared<MemoryStore>(), 1,
                        std::make_shared<ScriptedInput>());
    if (LevelManager* manager = LevelManager::Instance(session.GetWorld()))
      listed = manager->levels.size();
  }
  // A negative start counts as 0. The message below numbers levels from 1: index 40 with 40 levels
  // listed is reported as no level 41.
  const size_t first = static_cast<size_t>(std::max(0, options.firstLevel));
  if (first >= listed) {
    throw std::runtime_error("the first scene's level manager lists " + std::to_string(listed) +
                             " levels: there is no level " + std::to_string(first + 1));
  }
  size_t levels = listed - first;
  // The request is capped by what is left: 40 listed from index 35 leave 5, so asking for 10 plays
  // 5 and asking for 3 plays 3.
  if (options.levels > 0) levels = std::min(levels, static_cast<size_t>(options.levels));

  const std::vector<Skill>& people = Skill::People();
  std::vector<SeasonRow> rows;
  for (size_t level = 0; level < levels; ++level) {
    SeasonRow& row = rows.emplace_back();
    row.levelIndex = static_cast<int>(first + level);
    row.skills.resize(people.size());
    for (size_t s = 0; s < people.size(); ++s) {
      SeasonCell& cell = row.skills[s];
      // The same seeds serve every skill and level, so the cells of the table can be compared with
      // each other.
      for (int seed = 1; seed <= options.seeds; ++seed) {
        if (options.progress) {
          std::fprintf(stderr, "\r\033[Klevel %zu/%zu, %s, seed %d", level + 1, levels,
                       people[s].name.c_str(), seed);
          std::fflush(stderr);
        }
        const LevelReport r = PlayLevel(content, row.levelIndex, people[s],
                                        static_cast<uint64_t>(seed), options.maxLevelSeconds);
        ++cell.runs;
        cell.wins += r.result == "won" ? 1 : 0;
        cell.bumps += r.bumps;
        cell.pieces += r.pieces;
        cell.picked += r.picked;
      }
    }
  }
  if (options.progress) std::fprintf(stderr, "\r\033[K");
  return rows;
}

std::string SeasonTable(const std::vector<SeasonRow>& rows) {
  std::ostringstream out;
  out << "| level |";
  for (const Skill& s : Skill::People())
    out << ' ' << s.name << " won | knock-backs | pieces | coins |";
  out << "\n|---:|";
  // One separator group for each four columns a skill has in the header; the two must change
  // together or the Markdown table breaks.
  for (size_t i = 0; i < Skill::People().size(); ++i) out << "---:|---:|---:|---:|";
  out << '\n';
  char cell[96];
  for (const SeasonRow& row : rows) {
    out << "| " << row.levelIndex + 1 << " |";
    for (const SeasonCell& c : row.skills) {
      // A cell without runs divides by 1 and shows zeros. Otherwise 30 bumps in 20 runs print as
      // 1.50.
      const double n = c.runs > 0 ? c.runs : 1;
      std::snprintf(cell, sizeof cell, " %d/%d | %.2f | %.1f | %.1f |", c.wins, c.runs,
                    static_cast<double>(c.bumps) / n, static_cast<double>(c.pieces) / n,
                    static_cast<double>(c.picked) / n);
      out << cell;
    }
    out << '\n';
  }
  return out.str();
}

int RunSeason(const SeasonOptions& options) {
  try {
    const std::vector<SeasonRow> rows = PlaySeason(options);
    std::printf("%s", SeasonTable(rows).c_str());
    std::printf(
        "%d seeds a level and skill; won: runs that reached the finish; knock-backs, pieces worn "
        "at the finish and coins picked up on the track: means over the runs\n",
        options.seeds);
    // The position found here indexes the cells of every row; it stays 0, the first skill, if no
    // name matches.
    size_t expert = 0;
    for (size_t s = 0; s < Skill::People().size(); ++s) {
      if (Skill::People()[s].name == "expert") expert = s;
    }
    bool expertWonAll = true;
    // Only the expert's cells decide the exit code; runs lost by other skills show in the table
    // alone.
    for (const SeasonRow& row : rows)
      expertWonAll = expertWonAll && row.skills[expert].wins == row.skills[expert].runs;
    return expertWonAll ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "seamline: %s\n", e.what());
    return 1;
  }
}

}  // namespace seam
