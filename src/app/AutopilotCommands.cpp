// `seamline run --autopilot`, `seamline run --season` and `seamline replay FILE` (the runs
// themselves: RunCommand.h, Season.h).

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/RunCommand.h"
#include "app/Season.h"

namespace seam {

// Registers the `run` and `replay` subcommands and binds their options to the values their
// callbacks read. Those values sit in shared pointers that the callbacks capture by copy, because
// the option bindings and callbacks are used after this function has returned. `cli` is captured
// by reference, so it must outlive both callbacks. Parsing has to fill the values before a
// callback turns them into a season, a single autopilot run or a replay.
void AddRunCommands(CommandLine& cli) {
  auto runOptions = std::make_shared<RunOptions>();
  auto autopilot = std::make_shared<bool>(false);
  auto season = std::make_shared<bool>(false);
  auto seeds = std::make_shared<int>(20);
  auto from = std::make_shared<int>(1);
  // Filled in only after `cli.Add` returns, since the option is made on the subcommand; the extra
  // pointer lets the callback, created earlier, still reach it.
  auto levelsGiven = std::make_shared<CLI::Option*>(nullptr);
  CLI::App& run = cli.Add(
      "run", "play headless, level after level",
      [&cli, runOptions, autopilot, season, seeds, from, levelsGiven] {
        // Tested before the autopilot flag, so `--season` works without `--autopilot`.
        if (*season) {
          SeasonOptions options;
          options.contentDir = cli.Options().contentDir;
          options.seeds = *seeds;
          // The option counts from 1 and the season from 0: `--from 3` gives firstLevel 2.
          options.firstLevel = *from - 1;
          // Asks whether the option was given, so that the default in RunOptions, meant for a
          // plain run, does not limit a season.
          options.levels = (*levelsGiven)->count() > 0 ? runOptions->levels : 0;  // 0: all
          // Progress is asked for only when standard error is a terminal, which keeps it out of
          // redirected logs.
          options.progress = isatty(STDERR_FILENO) != 0;
          return RunSeason(options);
        }
        if (!*autopilot) {
          std::fprintf(stderr,
                       "seamline run: only the autopilot plays headless; give --autopilot\n");
          return 2;
        }
        RunOptions options = *runOptions;
        options.contentDir = cli.Options().contentDir;
        options.storePath = cli.Options().storePath;
        options.progress = isatty(STDERR_FILENO) != 0;
        return RunAutopilot(options);
      });
  run.add_flag("--autopilot", *autopilot,
               "the autopilot plays, through touches and button presses");
  *levelsGiven = run.add_option("--levels", runOptions->levels,
                                "levels to play; 0: the whole season once (--season: levels from "
                                "--from on; default: all)")
                     ->check(CLI::NonNegativeNumber);
  run.add_option("--seed", runOptions->seed,
                 "the world's random seed; a seed repeats a run exactly");
  run.add_option("--record", runOptions->recordPath, "write the run's input to this record file");
  run.add_flag("--quiet", runOptions->quiet,
               "leave out the log's warnings and errors (shown on standard error otherwise)");
  // Built from People, so a new skill there is accepted here too; "best" is not in that list and
  // is chosen by leaving the option out.
  std::vector<std::string> skills;
  for (const Skill& s : Skill::People()) skills.push_back(s.name);
  run.add_option("--skill", runOptions->skill,
                 "play like a person: reaction, thumb speed, look-ahead and aim of this skill "
                 "(default: the autopilot's best)")
      ->check(CLI::IsMember(skills));
  run.add_flag("--memory", runOptions->memory, "add resident memory to each level's line");
  run.add_flag("--season", *season,
               "every level by every skill over --seeds seeds: the difficulty table");
  run.add_option("--seeds", *seeds, "seeds a level and skill for --season")
      ->check(CLI::PositiveNumber);
  // Refusing values below 1 keeps firstLevel from going negative.
  run.add_option("--from", *from, "the level --season starts at (1 for the first)")
      ->check(CLI::PositiveNumber);

  auto recordPath = std::make_shared<std::string>();
  CLI::App& replay =
      cli.Add("replay", "play a record back and print its final state",
              [&cli, recordPath] { return ReplayRecord(*recordPath, cli.Options().contentDir); });
  // Being required, a missing path is a parse error and the replay is not started.
  replay.add_option("record", *recordPath, "a record file written by run --record")->required();
}

}  // namespace seam
