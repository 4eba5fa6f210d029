// `seamline play`: the window on the project's first scene, in real time, until it is closed
// or Esc is pressed. The store commits every write as it is made, so closing the window at any
// moment loses nothing; the world and its store are closed in order on the way out.

#include <cstdio>

#include "app/WindowCommands.h"
#include "frontend/FrontEnd.h"
#include "platform/data/SceneDataError.h"

namespace seam {

int RunPlay(const WindowRun& run) {
  World world;
  auto fe = OpenWindow(world, run, false, true, "play");
  if (!fe) return 1;
  AutopilotHolder pilot;
  if (run.autopilot) pilot.Start(world, *fe);
  try {
    fe->Run();
  } catch (const SceneDataError& e) {
    // A scene that fails to load mid-game (a broken next level) ends the game with its faults.
    std::fprintf(stderr, "seamline play: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace seam
