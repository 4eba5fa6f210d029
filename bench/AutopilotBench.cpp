// The autopilot playing the shipped levels headless on the fixed frame time: its frames per
// second against a replay of the same run's recorded input (the same game in the same frames,
// without the autopilot looking at the scene), and the resident memory after each of twenty
// levels, which must stay flat from the second level on.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Recording.h"
#include "flow/LevelManager.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

namespace {

using namespace seam;

size_t ShippedLevels() {
  GameSession session(DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 1,
                      std::make_shared<ScriptedInput>());
  return LevelManager::Instance(session.GetWorld())->levels.size();
}

// Plays `levels` levels with the autopilot; the record gets the run's input.
uint64_t PlayLevels(size_t levels, Record* record,
                    std::vector<long>* residentAfterLevel = nullptr) {
  auto script = std::make_shared<ScriptedInput>();
  std::shared_ptr<InputSource> source = script;
  if (record) source = std::make_shared<RecordingInput>(script, *record);
  GameSession session(DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 1, source);
  Autopilot pilot(session.GetWorld(), script);
  size_t seen = 0;
  while (session.Finished().size() < levels) {
    pilot.BeforeFrame();
    session.Step();
    if (session.Current().seconds > 600) throw std::runtime_error("a level did not end");
    if (residentAfterLevel && session.Finished().size() > seen) {
      seen = session.Finished().size();
      long pages = 0, resident = 0;
      std::ifstream("/proc/self/statm") >> pages >> resident;
      residentAfterLevel->push_back(resident * (sysconf(_SC_PAGESIZE) / 1024));
    }
  }
  if (record) record->frames = static_cast<int>(session.Frames());
  return session.Frames();
}

void BM_AutopilotShippedLevels(benchmark::State& state) {
  const size_t levels = ShippedLevels();
  uint64_t frames = 0;
  for (auto _ : state) frames += PlayLevels(levels, nullptr);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(BM_AutopilotShippedLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplayShippedLevels(benchmark::State& state) {
  Record record;
  record.seed = 1;
  PlayLevels(ShippedLevels(), &record);
  uint64_t frames = 0;
  for (auto _ : state) {
    GameSession session(DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 1,
                        std::make_shared<ReplayInput>(record));
    for (int i = 0; i < record.frames; ++i) session.Step();
    frames += session.Frames();
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayShippedLevels)->Unit(benchmark::kMillisecond)->UseRealTime();
SEAM_BENCH_RATIO("BM_AutopilotShippedLevels/real_time", "BM_ReplayShippedLevels/real_time", 0);

void BM_TwentyLevelsResidentMemory(benchmark::State& state) {
  std::vector<long> resident;
  for (auto _ : state) {
    resident.clear();
    PlayLevels(20, nullptr, &resident);
  }
  // Growth from the end of level 2 to the end of level 20, per level.
  state.counters["rss_level2_kB"] = static_cast<double>(resident[1]);
  state.counters["rss_level20_kB"] = static_cast<double>(resident[19]);
  state.counters["growth_kB/level"] = static_cast<double>(resident[19] - resident[1]) / 18.0;
}
BENCHMARK(BM_TwentyLevelsResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
