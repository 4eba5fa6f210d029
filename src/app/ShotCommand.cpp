// `seamline shot`: renders frames at a fixed 1/60 s each in a window (under xvfb-run where
// there is no display), optionally fed by a touch script, and writes the last frame as PNG.

#include <cstdio>
#include <sstream>

#include "app/WindowCommands.h"
#include "frontend/FrontEnd.h"
#include "platform/data/SceneDataError.h"
#include "platform/input/ScriptedInput.h"

namespace seam {

namespace {

// "press X Y", "drag DX DY [FRAMES]", "hold FRAMES", "release", "wait FRAMES", separated by
// ';' or new lines; positions are window pixels from the bottom-left corner.
bool ParseTouchScript(const std::string& text, ScriptedInput& script, std::string& error) {
  std::stringstream all(text);
  std::string command;
  while (std::getline(all, command, ';')) {
    std::stringstream words(command);
    std::string verb;
    if (!(words >> verb)) continue;
    float a = 0, b = 0;
    int n = 1;
    try {
      if (verb == "press" && words >> a >> b) {
        script.Press({a, b});
      } else if (verb == "drag" && words >> a >> b) {
        if (!(words >> n)) n = 1;
        script.Drag({a, b}, n < 1 ? 1 : n);
      } else if (verb == "hold" && words >> n) {
        script.Hold(n < 1 ? 1 : n);
      } else if (verb == "release") {
        script.Release();
      } else if (verb == "wait" && words >> n) {
        script.Wait(n < 0 ? 0 : n);
      } else {
        error = "cannot read the touch command \"" + command + "\"";
        return false;
      }
    } catch (const std::logic_error& e) {
      error = "touch command \"" + command + "\": " + e.what();
      return false;
    }
  }
  return true;
}

}  // namespace

int RunShot(const ShotRun& run) {
  World world;
  auto fe = OpenWindow(world, run, run.memoryStore, false, "shot");
  if (!fe) return 1;
  std::string error;
  if (!run.touches.empty()) {
    auto script = std::make_shared<ScriptedInput>();
    if (!ParseTouchScript(run.touches, *script, error)) {
      std::fprintf(stderr, "seamline shot: %s\n", error.c_str());
      return 2;
    }
    world.GetSystem<Input>().SetSource(script);
  }
  AutopilotHolder pilot;
  if (run.autopilot) pilot.Start(world, *fe);
  try {
    for (int i = 0; i < run.frames; ++i) {
      fe->Frame(1.0f / 60.0f);
      if (i + 1 < run.frames) fe->Present();
    }
  } catch (const SceneDataError& e) {
    std::fprintf(stderr, "seamline shot: %s\n", e.what());
    return 1;
  }
  if (!fe->SaveShot(run.out, error)) {
    std::fprintf(stderr, "seamline shot: %s\n", error.c_str());
    return 1;
  }
  std::printf("seamline shot: wrote %s (%d frames of %s)\n", run.out.c_str(), run.frames,
              run.scene.empty() ? "the first scene" : run.scene.c_str());
  return 0;
}

}  // namespace seam
