#pragma once
// The window's subcommands: `seamline play` opens the window on the project's first scene (or
// --scene) and plays in real time; `seamline shot` renders a fixed number of frames, with
// scripted touches if asked, and writes the last one as a PNG file.

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "platform/scene/World.h"

namespace seam {

struct WindowRun {
  std::string contentDir;  // empty: the default content folder
  std::string storePath;   // empty: the player's store on disk
  std::string scene;       // build-list path, file name or index; empty: the first scene
  int width = 540, height = 960;
  bool sound = true;
  bool autopilot = false;  // the autopilot plays instead of the mouse
  int startLevel = 0;      // 1 or more: written to the store before the scene loads
};

struct ShotRun : WindowRun {
  int frames = 60;
  std::string out;
  std::string touches;      // a touch script, see ParseTouchScript
  bool memoryStore = true;  // shots never write the player's progress
  // 1 or more: the shot starts on that level (the stored level index and displayed number).
  int level = 0;
  std::string safeArea;  // "TOP[,BOTTOM]" pixels a phone's notch and home bar hide
  std::string save;      // "FRAME:FILE,..." frames written on the way, besides the last
  int pilotFrames = 0;   // with a touch script: the autopilot plays this many frames first
};

class Autopilot;
namespace frontend {
class FrontEnd;
}
// The autopilot in charge of a windowed world's input: it writes its touches before each frame.
class AutopilotHolder {
 public:
  AutopilotHolder();
  ~AutopilotHolder();
  void Start(World& world, frontend::FrontEnd& front);
  // Hands the input back: the autopilot writes no more touches.
  void Stop(frontend::FrontEnd& front);

 private:
  std::unique_ptr<Autopilot> pilot_;
};

int RunPlay(const WindowRun& run);
int RunShot(const ShotRun& run);

// Opens the project of the content folder in `world`, with the store, on the scene asked for.
// False, with a message naming the file or cause, when that cannot be done.
bool OpenProject(World& world, const WindowRun& run, bool memoryStore, std::string& error);

// Opens the project in `world` and a window on it. Null, with the cause printed after
// "seamline <command>: ", when either cannot be done.
std::unique_ptr<frontend::FrontEnd> OpenWindow(World& world, const WindowRun& run, bool memoryStore,
                                               bool vsync, const char* command);

// Parses "WxH" (e.g. "540x960"); false for anything else or a side outside 16..8192.
bool ParseSize(const std::string& text, int& width, int& height);

// Adds `play` and `shot` to the command line and runs the one that was chosen.
class WindowCommands {
 public:
  explicit WindowCommands(CLI::App& app);
  // True when play or shot was chosen; `exitCode` is then its result.
  bool Dispatch(const std::string& contentDir, const std::string& storePath, int& exitCode);

 private:
  CLI::App* play_;
  CLI::App* shot_;
  WindowRun playRun_;
  ShotRun shotRun_;
  std::string playSize_ = "540x960", shotSize_ = "540x960";
  bool mute_ = false;
};

}  // namespace seam
