#pragma once
// `seamline run --autopilot` and `seamline replay FILE`: the autopilot plays headless, level
// after level, on a fixed frame time; a record of its input can be played back to the same
// final state.

#include <cstdint>
#include <string>

namespace seam {

struct RunOptions {
  std::string contentDir;  // empty: the default content folder
  std::string storePath;   // empty: a fresh store in memory
  std::string recordPath;  // empty: no record
  uint64_t seed = 1;
  int levels = 1;  // 0: every level the first scene's level manager lists, once
  // A level that has not ended after this much simulated time counts as stuck.
  double maxLevelSeconds = 600;
  bool progress = false;  // draw a progress bar on standard error
  // Leave out the log's warnings and errors, which otherwise go to standard error, each
  // distinct line once.
  bool quiet = false;
  // The autopilot's skill by name (Skill::Find): empty plays as well as it can.
  std::string skill;
  // Add the process's resident memory to each level's line.
  bool memory = false;
};

// This process's resident memory in kB; -1 where the system does not tell.
long ResidentKilobytes();

// Prints one line per level and the frames per second; 0 when every level was won.
int RunAutopilot(const RunOptions& options);

// Plays a record back and prints its final state hash; 0 when it equals the recorded one.
int ReplayRecord(const std::string& recordPath, const std::string& contentDir);

}  // namespace seam
