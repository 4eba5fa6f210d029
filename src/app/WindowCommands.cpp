/*
 * Carries out the window subcommands, from option parsing to an opened project. Dispatch checks
 * the parsed options, completes the chosen run structure and hands it to RunPlay or RunShot.
 * OpenProject prepares a world in a fixed order: store, start level, boot, project, scene.
 * OpenWindow builds on it and adds the front end, printing the cause when either step fails.
 * AutopilotHolder feeds scripted input to a world through the front end's before-frame callback.
 */
#include "app/WindowCommands.h"

#include <cstdio>
#include <filesystem>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "frontend/FrontEnd.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/boot/Boot.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/WorldStore.h"

namespace seam {

namespace fs = std::filesystem;

// Constructor and destructor are defined here because the header only forward-declares Autopilot,
// and destroying the unique_ptr needs the complete type.
AutopilotHolder::AutopilotHolder() = default;
AutopilotHolder::~AutopilotHolder() = default;

// The input system and the autopilot share one ScriptedInput: what the autopilot writes into it is
// what the world reads. The callback captures this, so the holder must stay at its address and
// outlive the callback, which Stop removes.
void AutopilotHolder::Start(World& world, frontend::FrontEnd& front) {
  auto script = std::make_shared<ScriptedInput>();
  world.GetSystem<Input>().SetSource(script);
  pilot_ = std::make_unique<Autopilot>(world, script);
  front.SetBeforeFrame([this] { pilot_->BeforeFrame(); });
}

// The callback goes first, since it dereferences pilot_ and must not run once that is reset. The
// world's input source is left as Start set it.
void AutopilotHolder::Stop(frontend::FrontEnd& front) {
  front.SetBeforeFrame(nullptr);
  pilot_.reset();
}

// Leaves width and height untouched on failure, so callers keep their earlier values.
bool ParseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // Exactly three conversions must succeed: "540x960" gives 3, "540x" gives 2, and "540x960p"
  // gives 4 because the trailing character lands in extra.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

// May leave the world partly set up when it returns false: the store is already in place by the
// time a scene error is found.
bool OpenProject(World& world, const WindowRun& run, bool memoryStore, std::string& error) {
  fs::path root =
      run.contentDir.empty() ? DiskContentFiles::DefaultRoot() : fs::path(run.contentDir);
  try {
    if (memoryStore)
      SetStore(world, std::make_shared<MemoryStore>());
    else
      SetStore(world, run.storePath.empty() ? std::make_shared<SqliteStore>()
                                            : std::make_shared<SqliteStore>(run.storePath));
  } catch (const StoreError& e) {
    error = e.what();
    return false;
  }
  // Written before the scene loads, so that its code finds the values. Start level 3 stores index
  // 2 and displayed number 3; 0 leaves the store as it is.
  if (run.startLevel > 0) {
    // The level manager builds the level of the stored index; the scene shows the number.
    StoreOf(world).SetInt("ActiveLevelDataxaa", run.startLevel - 1);
    StoreOf(world).SetInt("FakeLevelId", run.startLevel);
  }
  try {
    BootOptions options;
    options.content = root;
    // The project is loaded explicitly below instead, because its scene list is needed to resolve
    // the requested scene.
    options.loadProject = false;
    // The lambda holds its own copy of root, so it does not depend on this function's local.
    options.addSystems = [root](World& w) { InstallAdNetwork(w, root); };
    Boot(world, options);
    Project project = Project::Load(world, "project.json");
    project.Apply(world);
    const auto& scenes = project.Scenes();
    if (scenes.empty()) {
      error = (root / "project.json").string() + ": the project lists no scenes";
      return false;
    }
    int index = 0;
    // A scene can be named by its full list entry, its file name with or without extension, or its
    // position counted from 0, so "1" picks the second entry. The loop does not stop at a match:
    // if several entries fit, the last one wins.
    if (!run.scene.empty()) {
      index = -1;
      for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i] == run.scene || fs::path(scenes[i]).stem() == run.scene ||
            fs::path(scenes[i]).filename() == run.scene || std::to_string(i) == run.scene)
          index = static_cast<int>(i);
      }
      if (index < 0) {
        std::string list;
        for (const auto& s : scenes) list += (list.empty() ? "" : ", ") + s;
        error = "no scene \"" + run.scene + "\" in " + (root / "project.json").string() +
                " (its scenes: " + list + ")";
        return false;
      }
    }
    world.LoadSceneNow(index);
  } catch (const SceneDataError& e) {
    error = e.what();
    return false;
  }
  return true;
}

std::unique_ptr<frontend::FrontEnd> OpenWindow(World& world, const WindowRun& run, bool memoryStore,
                                               bool vsync, const char* command) {
  std::string error;
  if (!OpenProject(world, run, memoryStore, error)) {
    std::fprintf(stderr, "seamline %s: %s\n", command, error.c_str());
    return nullptr;
  }
  frontend::FrontEndOptions options;
  options.width = run.width;
  options.height = run.height;
  options.sound = run.sound;
  options.vsync = vsync;
  // Same rule as in OpenProject, so the window and the world use one content folder.
  options.contentRoot =
      run.contentDir.empty() ? DiskContentFiles::DefaultRoot() : fs::path(run.contentDir);
  auto fe = frontend::FrontEnd::Open(world, options, error);
  if (!fe) std::fprintf(stderr, "seamline %s: %s\n", command, error.c_str());
  return fe;
}

// CLI11 keeps references to the bound members and writes to them while parsing, so this object
// must stay in place until parsing is done. Options that are not given keep the members' initial
// values. The fallthrough calls let options unknown to a subcommand reach the parent app, so
// shared options may follow "play" or "shot".
WindowCommands::WindowCommands(CLI::App& app) {
  play_ = app.add_subcommand("play", "open the window and play");
  play_->add_option("--scene", playRun_.scene, "a scene of the build list (default: the first)");
  play_->add_option("--size", playSize_, "window size WxH (default 540x960)");
  play_->add_flag("--mute", mute_, "no sound");
  play_->add_flag("--autopilot", playRun_.autopilot, "the autopilot plays (the mouse does not)");
  play_->fallthrough();

  shot_ = app.add_subcommand("shot", "render frames in the window and save the last as PNG");
  shot_->add_option("--scene", shotRun_.scene, "a scene of the build list (default: the first)");
  shot_->add_option("--frames", shotRun_.frames, "frames to run (1/60 s each)")
      ->check(CLI::PositiveNumber);
  shot_->add_option("--out", shotRun_.out, "the PNG file to write")->required();
  shot_->add_option("--size", shotSize_, "window size WxH (default 540x960)");
  shot_->add_option("--touches", shotRun_.touches,
                    "scripted touches, e.g. \"wait 10; press 270 300; drag 120 0 20; release\"");
  shot_->add_flag("--autopilot", shotRun_.autopilot, "the autopilot plays");
  shot_->add_option("--level", shotRun_.level, "start on this level (1 is the first)")
      ->check(CLI::PositiveNumber);
  shot_->add_option("--save", shotRun_.save,
                    "FRAME:FILE[,FRAME:FILE...]: also write these frames, e.g. 300:gate.png");
  shot_
      ->add_option("--pilot-frames", shotRun_.pilotFrames,
                   "the autopilot plays this many frames, then the --touches script")
      ->check(CLI::PositiveNumber);
  shot_->add_option("--safe-area", shotRun_.safeArea,
                    "TOP[,BOTTOM]: pixels a notch and a home bar hide, e.g. 47,34");
  shot_->fallthrough();
}

// Returns false with exitCode untouched when neither subcommand was parsed. Usage errors count as
// handled: they return true with exit code 2.
bool WindowCommands::Dispatch(const std::string& contentDir, const std::string& storePath,
                              int& exitCode) {
  if (!*play_ && !*shot_) return false;
  // A reference to the base part, not a copy: the size and paths written through run land in
  // shotRun_ itself.
  WindowRun& run = *play_ ? playRun_ : static_cast<WindowRun&>(shotRun_);
  const std::string& size = *play_ ? playSize_ : shotSize_;
  if (!ParseSize(size, run.width, run.height)) {
    std::fprintf(stderr, "seamline: --size wants WxH with sides of 16 to 8192, not \"%s\"\n",
                 size.c_str());
    exitCode = 2;
    return true;
  }
  run.contentDir = contentDir;
  run.storePath = storePath;
  if (*play_) {
    run.sound = !mute_;
    exitCode = RunPlay(playRun_);
  } else {
    // Both inputs together need a hand-over point. With --pilot-frames 120 the pair is accepted;
    // without it pilotFrames is 0 and the run is refused.
    if (shotRun_.autopilot && !shotRun_.touches.empty() && shotRun_.pilotFrames == 0) {
      std::fprintf(stderr,
                   "seamline shot: give --touches or --autopilot, not both (or --pilot-frames "
                   "to hand over from one to the other)\n");
      exitCode = 2;
      return true;
    }
    shotRun_.sound = false;
    exitCode = RunShot(shotRun_);
  }
  return true;
}

// The lambda's shared_ptr keeps the WindowCommands, and so the option targets, alive after this
// function returns. The command line is captured by reference and must outlive the attached
// callbacks.
void AddWindowCommands(CommandLine& cli) {
  auto commands = std::make_shared<WindowCommands>(cli.App());
  auto run = [&cli, commands] {
    int code = 0;
    commands->Dispatch(cli.Options().contentDir, cli.Options().storePath, code);
    return code;
  };
  cli.Attach(*cli.App().get_subcommand("play"), run);
  cli.Attach(*cli.App().get_subcommand("shot"), run);
}

}  // namespace seam
