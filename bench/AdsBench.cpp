// What the simulated ad network adds to a frame: a world whose network has nothing due this
// frame (the usual case: an ad loading, a banner up, a reward pending far ahead) against an empty
// world's frame in the same run, and a frame with one event due, which goes through the
// network's own thread and the world's dispatch of posted work.
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "EmptyWorld.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/scene/World.h"

namespace seam {
namespace {

constexpr float kFrame = 1.0f / 60;

BENCHMARK(EmptyWorldFrames)->Name("BM_EmptyWorldFrameBesideAds");

void BM_AdNetworkNothingDueFrame(benchmark::State& state) {
  World world;
  AdNetworkSettings settings;
  settings.initialiseSeconds = 1e9f;  // scheduled, never due within the run
  SimulatedAdNetwork& network = SimulatedAdNetwork::Install(world, settings);
  bool initialised = false;
  network.Initialise([&] { initialised = true; });
  world.Step(kFrame);
  for (auto _ : state) {
    world.Step(kFrame);
    benchmark::ClobberMemory();
  }
  if (initialised || network.PendingEvents() != 1) state.SkipWithError("an event was delivered");
}
BENCHMARK(BM_AdNetworkNothingDueFrame);
SEAM_BENCH_RATIO("BM_AdNetworkNothingDueFrame", "BM_EmptyWorldFrameBesideAds", 0);

void BM_AdNetworkOneEventDueFrame(benchmark::State& state) {
  World world;
  AdNetworkSettings settings;
  settings.initialiseSeconds = 0;  // due in the frame after it is asked for
  SimulatedAdNetwork& network = SimulatedAdNetwork::Install(world, settings);
  long delivered = 0;
  world.Step(kFrame);
  for (auto _ : state) {
    network.Initialise([&] { ++delivered; });
    world.Step(kFrame);
    benchmark::ClobberMemory();
  }
  world.Step(kFrame);  // the last one is handed over in its frame and runs in the next
  if (delivered != static_cast<long>(state.iterations())) {
    state.SkipWithError("not every event arrived in its frame");
  }
}
BENCHMARK(BM_AdNetworkOneEventDueFrame);
SEAM_BENCH_RATIO("BM_AdNetworkOneEventDueFrame", "BM_EmptyWorldFrameBesideAds", 0);

}  // namespace
}  // namespace seam
