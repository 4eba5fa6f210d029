// Opening each shipped level cold, as the game opens the scene at a level change: the scene and
// every template it places are read from disk, parsed, checked and built, and the level manager
// places the chosen level. Each level may take at most 50 ms; the bench main prints the slowest,
// by wall and by CPU time.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchRatio.h"
#include "flow/LevelInfo.h"
#include "flow/LevelManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/boot/Boot.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

namespace {

using namespace seam;

constexpr int kShippedLevels = 24;

void BM_ShippedLevelLoad(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));  // 1 for the first level
  const std::filesystem::path content = DiskContentFiles::DefaultRoot();
  const auto files = std::make_shared<DiskContentFiles>(content);
  for (auto _ : state) {
    state.PauseTiming();  // a fresh world and store, booted as the game boots them
    auto store = std::make_shared<MemoryStore>();
    LevelInfo(*store).activeLevelId(level - 1);
    auto world = std::make_unique<World>(1);
    BootOptions options;
    options.files = files;
    options.store = store;
    options.input = std::make_shared<ScriptedInput>();
    options.addSystems = [&](World& w) { InstallAdNetwork(w, content); };
    Boot(*world, options);
    state.ResumeTiming();

    world->LoadSceneNow(0);

    state.PauseTiming();
    LevelManager* levels = LevelManager::Instance(*world);
    if (!levels || static_cast<int>(levels->levels.size()) != kShippedLevels ||
        !levels->CurrentLevel() || LevelInfo(*store).activeLevelId() != level - 1) {
      state.SkipWithError("the scene did not open the level asked for");
    }
    world.reset();  // tearing the world down is not part of opening the level
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShippedLevelLoad)->DenseRange(1, kShippedLevels)->Unit(benchmark::kMillisecond);
SEAM_BENCH_SLOWEST("BM_ShippedLevelLoad/", 50.0);

}  // namespace
