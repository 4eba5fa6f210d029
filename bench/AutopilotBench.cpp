// The autopilot playing the shipped levels headless on the fixed frame time: its frames per
// second against a replay of the same run's recorded input (the same game in the same frames,
// without the autopilot looking at the scene), and the growth of resident memory over a
// thousand levels, which must stay flat once the first levels have settled.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Recording.h"
#include "app/RunCommand.h"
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
  while (session.LevelsFinished() < levels) {
    pilot.BeforeFrame();
    session.Step();
    if (session.Current().seconds > 600) throw std::runtime_error("a level did not end");
    session.TakeFinished();  // as the run does, which prints each level and keeps none
    if (residentAfterLevel && session.LevelsFinished() > seen) {
      seen = session.LevelsFinished();
      residentAfterLevel->push_back(ResidentKilobytes());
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

// A thousand levels, each one a scene reload; memory kept per level would add up over a long
// session. The figures are the growth of resident memory from the end of the first season (every
// level played once: the allocator and the content caches have settled by then) to the end of
// level 1000, and the growth to level 3000 that follows from it at the rate of the last 500
// levels, which must stay at most 256 kB.
void BM_ThousandLevelsResidentMemory(benchmark::State& state) {
  constexpr size_t kLevels = 1000, kSettled = 24, kRateFrom = 500;
  std::vector<long> resident;
  for (auto _ : state) {
    resident.clear();
    PlayLevels(kLevels, nullptr, &resident);
  }
  const auto at = [&](size_t level) { return static_cast<double>(resident[level - 1]); };
  const double growth = at(kLevels) - at(kSettled);
  const double perLevel = (at(kLevels) - at(kRateFrom)) / static_cast<double>(kLevels - kRateFrom);
  state.counters["rss_level24_kB"] = at(kSettled);
  state.counters["rss_level1000_kB"] = at(kLevels);
  state.counters["growth_kB"] = growth;
  state.counters["growth_to_level3000_kB"] = growth + perLevel * 2000.0;
}
BENCHMARK(BM_ThousandLevelsResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
