// The seamline command line. Without a subcommand it opens the project's first scene headless
// and runs a second of frames; `check FILE...` reports every scene-data fault of the files.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RunCommand.h"
#if SEAM_WITH_WINDOW
#include "app/WindowCommands.h"
#endif
#include "platform/core/Log.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/scene/World.h"
#include "platform/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

// The content folder of a file: the nearest folder above it holding project.json.
fs::path ContentRootOf(const fs::path& file, const fs::path& fallback) {
  std::error_code ec;
  fs::path dir = fs::absolute(file, ec).parent_path();
  for (; !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / "project.json", ec)) return dir;
    if (dir == dir.root_path()) break;
  }
  return fallback;
}

// Checks each file against the registry, as a load would, printing every fault.
int Check(const std::vector<std::string>& files, const std::string& contentOption) {
  int faults = 0;
  for (const std::string& file : files) {
    fs::path root = contentOption.empty()
                        ? ContentRootOf(file, seam::DiskContentFiles::DefaultRoot())
                        : fs::path(contentOption);
    seam::World world;
    auto& content = world.GetSystem<seam::ContentLibrary>();
    content.SetFiles(std::make_shared<seam::DiskContentFiles>(root));
    // Scenes name the project's layers: read them first when there is a project.
    std::error_code ec;
    fs::path absRoot = fs::absolute(root, ec);
    fs::path absFile = fs::absolute(file, ec);
    if (fs::exists(root / "project.json", ec) &&
        !fs::equivalent(absFile, absRoot / "project.json", ec)) {
      try {
        seam::Project::Load(world, "project.json").Apply(world);
      } catch (const seam::SceneDataError&) {
        // The project's own faults are reported when it is checked itself.
      }
    }
    // Paths inside the content folder are named relative to it, as scene data names them.
    fs::path relative = absFile.lexically_relative(absRoot);
    std::string path =
        !relative.empty() && *relative.begin() != ".." ? relative.string() : absFile.string();
    std::vector<seam::Diagnostic> diagnostics;
    auto doc = content.Document(path, nullptr);
    if (doc && doc->Root().Find("scenes")) {
      diagnostics = seam::Project::Check(world, path);
    } else {
      diagnostics = content.Check(path);
    }
    for (const seam::Diagnostic& d : diagnostics) std::fprintf(stderr, "%s\n", d.Format().c_str());
    faults += static_cast<int>(diagnostics.size());
  }
  if (faults == 0) std::printf("%zu file(s) checked, no faults\n", files.size());
  return faults == 0 ? 0 : 1;
}

int RunHeadless(const std::string& contentOption, const std::string& storeOption, int frames) {
  fs::path root =
      contentOption.empty() ? seam::DiskContentFiles::DefaultRoot() : fs::path(contentOption);
  seam::World world;
  // The player's progress lives in the store on disk; a damaged file is moved aside by the store.
  try {
    world.SetStore(storeOption.empty() ? std::make_shared<seam::SqliteStore>()
                                       : std::make_shared<seam::SqliteStore>(storeOption));
  } catch (const seam::StoreError& e) {
    std::fprintf(stderr, "seamline: %s\n", e.what());
    return 1;
  }
  auto& content = world.GetSystem<seam::ContentLibrary>();
  content.SetFiles(std::make_shared<seam::DiskContentFiles>(root));
  try {
    seam::Project::Load(world, "project.json").Apply(world);
    if (world.SceneCount() == 0) {
      std::fprintf(stderr, "the project lists no scenes\n");
      return 1;
    }
    world.LoadSceneNow(0);
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  } catch (const seam::SceneDataError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  seam::Log::Write(
      "Seamline: scene " + world.GetSceneSource()->SceneName(world.ActiveSceneIndex()) + " ran " +
      std::to_string(frames) + " frames with " + std::to_string(world.ObjectCount()) + " objects");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Seamline"};
  std::string contentDir;
  std::string storePath;
  int frames = 60;
  app.add_option("--content", contentDir,
                 "the content folder (default: $SEAM_CONTENT_DIR or content)");
  app.add_option("--frames", frames, "frames to run headless")->check(CLI::NonNegativeNumber);
  app.add_option("--store", storePath,
                 "the saved-progress file (default: $SEAMLINE_STORE, else the user's data folder)");

  CLI::App* check = app.add_subcommand("check", "report every scene-data fault of the files");
  std::vector<std::string> files;
  check->add_option("files", files, "scene, template, asset or project files")->required();

  check->fallthrough();

  CLI::App* run = app.add_subcommand("run", "play headless, level after level");
  seam::RunOptions runOptions;
  bool autopilot = false;
  run->add_flag("--autopilot", autopilot,
                "the autopilot plays, through touches and button presses");
  run->add_option("--levels", runOptions.levels, "levels to play")->check(CLI::PositiveNumber);
  run->add_option("--seed", runOptions.seed,
                  "the world's random seed; a seed repeats a run exactly");
  run->add_option("--record", runOptions.recordPath, "write the run's input to this record file");
  run->fallthrough();

  CLI::App* replay = app.add_subcommand("replay", "play a record back and print its final state");
  std::string recordPath;
  replay->add_option("record", recordPath, "a record file written by run --record")->required();
  replay->fallthrough();

#if SEAM_WITH_WINDOW
  seam::WindowCommands windowCommands(app);  // play, shot
#endif

  CLI11_PARSE(app, argc, argv);
  if (*check) return Check(files, contentDir);
#if SEAM_WITH_WINDOW
  if (int code = 0; windowCommands.Dispatch(contentDir, storePath, code)) return code;
#endif
  if (*run) {
    if (!autopilot) {
      std::fprintf(stderr, "seamline run: only the autopilot plays headless; give --autopilot\n");
      return 2;
    }
    runOptions.contentDir = contentDir;
    runOptions.storePath = storePath;
    runOptions.progress = isatty(STDERR_FILENO) != 0;
    return seam::RunAutopilot(runOptions);
  }
  if (*replay) return seam::ReplayRecord(recordPath, contentDir);
  return RunHeadless(contentDir, storePath, frames);
}
