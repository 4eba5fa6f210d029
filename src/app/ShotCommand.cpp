// `seamline shot`: renders frames at a fixed 1/60 s each in a window (under xvfb-run where
// there is no display), optionally fed by a touch script, and writes the last frame as PNG.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/WindowCommands.h"
#include "frontend/FrontEnd.h"
#include "platform/data/SceneDataError.h"
#include "platform/input/ScriptedInput.h"

namespace seam {

namespace fs = std::filesystem;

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

// "TOP" or "TOP,BOTTOM" in pixels, each 0 to 4096.
bool ParseSafeArea(const std::string& text, SafeAreaInsets& insets) {
  float top = 0, bottom = 0;
  char comma = 0, extra = 0;
  int n = std::sscanf(text.c_str(), "%f%c%f%c", &top, &comma, &bottom, &extra);
  if (!(n == 1 || (n == 3 && comma == ','))) return false;
  if (!(top >= 0 && top <= 4096 && bottom >= 0 && bottom <= 4096)) return false;
  insets.top = top;
  insets.bottom = bottom;
  return true;
}

// "FRAME:FILE,FRAME:FILE": frames (1 or more) and the files they are written to.
bool ParseSaves(const std::string& text, std::map<int, std::string>& saves, std::string& error) {
  std::stringstream all(text);
  std::string item;
  while (std::getline(all, item, ',')) {
    const size_t colon = item.find(':');
    int frame = 0;
    if (colon == std::string::npos || colon + 1 == item.size() ||
        std::sscanf(item.substr(0, colon).c_str(), "%d", &frame) != 1 || frame < 1) {
      error = "--save wants FRAME:FILE items, not \"" + item + "\"";
      return false;
    }
    saves[frame] = item.substr(colon + 1);
  }
  return true;
}

// A copy of the store file in the temporary folder, removed with this object: a shot reads
// the player's progress from --store and never writes to it.
struct StoreCopy {
  fs::path path;
  ~StoreCopy() {
    std::error_code ignored;
    if (path.empty()) return;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
  }
};

}  // namespace

int RunShot(const ShotRun& shot) {
  ShotRun run = shot;
  SafeAreaInsets insets;
  if (!run.safeArea.empty() && !ParseSafeArea(run.safeArea, insets)) {
    std::fprintf(stderr, "seamline shot: --safe-area wants TOP[,BOTTOM] in pixels, not \"%s\"\n",
                 run.safeArea.c_str());
    return 2;
  }
  StoreCopy copy;
  if (!run.storePath.empty()) {
    std::error_code error;
    if (!fs::is_regular_file(run.storePath, error)) {
      std::fprintf(stderr, "seamline shot: --store %s: no such store file\n",
                   run.storePath.c_str());
      return 1;
    }
    copy.path = fs::temp_directory_path() / ("seamline-shot-" + std::to_string(::getpid()) + ".db");
    if (!fs::copy_file(run.storePath, copy.path, fs::copy_options::overwrite_existing, error)) {
      std::fprintf(stderr, "seamline shot: cannot copy the store %s: %s\n", run.storePath.c_str(),
                   error.message().c_str());
      return 1;
    }
    // Writes not yet folded into the file wait in its write-ahead log; they come along.
    const fs::path wal = run.storePath + "-wal";
    if (fs::exists(wal, error)) {
      fs::copy_file(wal, copy.path.string() + "-wal", fs::copy_options::overwrite_existing, error);
    }
    run.storePath = copy.path.string();
    run.memoryStore = false;
  }
  run.startLevel = run.level;
  World world;
  auto fe = OpenWindow(world, run, run.memoryStore, false, "shot");
  if (!fe) return 1;
  fe->SetSafeArea(insets);
  std::string error;
  std::map<int, std::string> saves;
  if (!ParseSaves(run.save, saves, error)) {
    std::fprintf(stderr, "seamline shot: %s\n", error.c_str());
    return 2;
  }
  std::shared_ptr<ScriptedInput> script;
  if (!run.touches.empty()) {
    script = std::make_shared<ScriptedInput>();
    if (!ParseTouchScript(run.touches, *script, error)) {
      std::fprintf(stderr, "seamline shot: %s\n", error.c_str());
      return 2;
    }
  }
  AutopilotHolder pilot;
  const bool piloted = run.autopilot || run.pilotFrames > 0;
  if (piloted) {
    pilot.Start(world, *fe);
  } else if (script) {
    world.GetSystem<Input>().SetSource(script);
  }
  try {
    for (int i = 0; i < run.frames; ++i) {
      const int frame = i + 1;
      if (piloted && run.pilotFrames > 0 && i == run.pilotFrames) {
        pilot.Stop(*fe);
        world.GetSystem<Input>().SetSource(script);
      }
      // Only the frames written are drawn; the others only step the world.
      fe->SetDrawing(frame == run.frames || saves.count(frame));
      fe->Frame(1.0f / 60.0f);
      if (auto it = saves.find(frame); it != saves.end()) {
        if (!fe->SaveShot(it->second, error)) {
          std::fprintf(stderr, "seamline shot: %s\n", error.c_str());
          return 1;
        }
        std::printf("seamline shot: wrote %s (frame %d)\n", it->second.c_str(), frame);
      }
      if (frame < run.frames) fe->Present();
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
