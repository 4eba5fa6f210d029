// `seamline` without a subcommand: opens the project's first scene headless and runs a second
// of frames (or --frames N) on the fixed frame time.

#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/boot/Boot.h"
#include "platform/core/Log.h"
#include "platform/data/SceneDataError.h"
#include "platform/store/SqliteStore.h"

namespace seam {

namespace {

int RunHeadless(const CommonOptions& common, int frames) {
  World world;
  BootOptions options;
  options.content = common.contentDir;
  options.addSystems = [root = options.content](World& w) { InstallAdNetwork(w, root); };
  // The player's progress lives in the store on disk; a damaged file is moved aside by the store.
  try {
    options.store = common.storePath.empty() ? std::make_shared<SqliteStore>()
                                             : std::make_shared<SqliteStore>(common.storePath);
  } catch (const StoreError& e) {
    std::fprintf(stderr, "seamline: %s\n", e.what());
    return 1;
  }
  try {
    Boot(world, options);
    if (world.SceneCount() == 0) {
      std::fprintf(stderr, "the project lists no scenes\n");
      return 1;
    }
    world.LoadSceneNow(0);
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  } catch (const SceneDataError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    // A fault the scene data could not show before the run: said once, not a crash.
    std::fprintf(stderr, "seamline: %s\n", e.what());
    return 1;
  }
  Log::Write("Seamline: scene " + world.GetSceneSource()->SceneName(world.ActiveSceneIndex()) +
             " ran " + std::to_string(frames) + " frames with " +
             std::to_string(world.ObjectCount()) + " objects");
  return 0;
}

}  // namespace

void AddHeadlessCommand(CommandLine& cli) {
  auto frames = std::make_shared<int>(60);
  cli.App()
      .add_option("--frames", *frames, "frames to run headless")
      ->check(CLI::NonNegativeNumber);
  cli.SetDefault([&cli, frames] { return RunHeadless(cli.Options(), *frames); });
}

}  // namespace seam
