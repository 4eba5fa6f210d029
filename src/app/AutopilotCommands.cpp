// `seamline run --autopilot` and `seamline replay FILE` (the runs themselves: RunCommand.h).

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/RunCommand.h"

namespace seam {

void AddRunCommands(CommandLine& cli) {
  auto runOptions = std::make_shared<RunOptions>();
  auto autopilot = std::make_shared<bool>(false);
  CLI::App& run = cli.Add("run", "play headless, level after level", [&cli, runOptions, autopilot] {
    if (!*autopilot) {
      std::fprintf(stderr, "seamline run: only the autopilot plays headless; give --autopilot\n");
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
  run.add_option("--levels", runOptions->levels, "levels to play")->check(CLI::PositiveNumber);
  run.add_option("--seed", runOptions->seed,
                 "the world's random seed; a seed repeats a run exactly");
  run.add_option("--record", runOptions->recordPath, "write the run's input to this record file");
  run.add_flag("--quiet", runOptions->quiet,
               "leave out the log's warnings and errors (shown on standard error otherwise)");

  auto recordPath = std::make_shared<std::string>();
  CLI::App& replay =
      cli.Add("replay", "play a record back and print its final state",
              [&cli, recordPath] { return ReplayRecord(*recordPath, cli.Options().contentDir); });
  replay.add_option("record", *recordPath, "a record file written by run --record")->required();
}

}  // namespace seam
