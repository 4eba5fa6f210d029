#pragma once
// The baseline most frame figures are judged against: a frame of a world with nothing in it.
// Each benchmark file registers it under its own name, so that a run filtered to that file
// still measures its baseline.
#include <benchmark/benchmark.h>

#include "platform/scene/World.h"

namespace seam {

inline void EmptyWorldFrames(benchmark::State& state) {
  World world;
  world.Step(1.0f / 60);
  for (auto _ : state) {
    world.Step(1.0f / 60);
    benchmark::ClobberMemory();
  }
}

}  // namespace seam
