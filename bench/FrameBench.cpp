// What a frame costs with many components: components without per-frame hooks against an empty
// world, and one moving body among many trigger volumes against the physics step alone, each
// beside its baseline in the same run.

#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "EmptyWorld.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

// A piece of scenery: registered fields, no per-frame hook.
class BenchStatic : public Component {
 public:
  float weight = 1;
  int kind = 0;
};
void RegisterBenchStatic(TypeRegistry& types) {
  RegisterComponent<BenchStatic, Component>(types, "BenchStatic")
      .Field("weight", &BenchStatic::weight)
      .Field("kind", &BenchStatic::kind);
}

// Moves its object along z every frame, wrapping at the end of the track.
class BenchMover : public Component {
 public:
  float step = 0.2f;
  float length = 0;
  void OnFrame() override {
    Vec3 p = GetTransform().Position();
    p.z = p.z + step > length ? 0 : p.z + step;
    GetTransform().SetPosition(p);
  }
};
void RegisterBenchMover(TypeRegistry& types) {
  RegisterComponent<BenchMover, Component>(types, "BenchMover");
}

// This file's own types, registered once by its benchmarks.
void RegisterFrameBenchTypes(TypeRegistry& types) {
  RegisterBenchStatic(types);
  RegisterBenchMover(types);
}

namespace {

BENCHMARK(EmptyWorldFrames)->Name("BM_EmptyWorldFrame");

// 10,000 objects (100 groups of 100) with a hookless component each.
void BM_HooklessWorldFrame(benchmark::State& state) {
  TypeRegistry::Global().Include(RegisterFrameBenchTypes);
  const int kObjects = static_cast<int>(state.range(0));
  World world;
  for (int i = 0; i < kObjects / 100; ++i) {
    SceneObject& group = world.CreateObject("group");
    for (int j = 0; j < 100; ++j)
      world.CreateObject("piece", &group.GetTransform()).AddComponent<BenchStatic>();
  }
  world.Step(1.0f / 60);
  for (auto _ : state) {
    world.Step(1.0f / 60);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HooklessWorldFrame)->Arg(10000);
SEAM_BENCH_RATIO("BM_HooklessWorldFrame/10000", "BM_EmptyWorldFrame", 1.2);

constexpr int kLanes = 5;
constexpr float kRowSpacing = 2.0f;

// A whole frame of 0.02 s (one fixed step) with a runner moved by its OnFrame among still
// trigger volumes in five lanes, laid out as the physics benchmark lays them.
void BM_TriggerTrackFrame(benchmark::State& state) {
  TypeRegistry::Global().Include(RegisterFrameBenchTypes);
  const int kVolumes = static_cast<int>(state.range(0));
  World world;
  for (int i = 0; i < kVolumes; ++i) {
    SceneObject& o = world.CreateObject("volume");
    o.GetTransform().SetPosition(
        {static_cast<float>(i % kLanes - kLanes / 2), 0, (i / kLanes) * kRowSpacing});
    o.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetTrigger(true); });
  }
  SceneObject& runner = world.CreateObject("runner");
  runner.AddComponent<Body>();
  runner.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
  runner.AddComponent<BenchMover>(
      [&](BenchMover& m) { m.length = (kVolumes / kLanes + 1) * kRowSpacing; });
  world.Step(World::kFixedFrameTime);
  for (auto _ : state) {
    world.Step(World::kFixedFrameTime);
    benchmark::ClobberMemory();
  }
  state.counters["overlaps"] = static_cast<double>(world.GetSystem<PhysicsSystem>().OverlapCount());
}
BENCHMARK(BM_TriggerTrackFrame)->Arg(100)->Arg(1000)->Arg(10000);
SEAM_BENCH_RATIO("BM_TriggerTrackFrame/10000", "BM_PhysicsFixedStep/10000", 3.0);
// Sub-linear: 100 times the volumes cost far less than 100 times the frame.
SEAM_BENCH_RATIO("BM_TriggerTrackFrame/10000", "BM_TriggerTrackFrame/100", 5.0);

}  // namespace
}  // namespace seam
