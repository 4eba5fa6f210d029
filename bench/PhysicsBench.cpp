// Cost of one physics fixed step with one moving body among 100, 1,000 and 10,000 still trigger
// volumes laid out along a track, beside two baselines in the same run: moving the body's
// transform alone (what every step pays anyway), and a bare scan of the body's box against
// every volume's box in a flat array (the cost of testing every pair, even at its cheapest).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/World.h"

namespace {

using namespace seam;

constexpr int kLanes = 5;
constexpr float kRowSpacing = 2.0f;
constexpr float kStepDistance = 0.2f;  // 10 m/s at the fixed step

// A track of trigger volumes in five lanes and a runner in the middle lane.
struct Track {
  explicit Track(int volumes) {
    for (int i = 0; i < volumes; ++i) {
      SceneObject& o = world.CreateObject("volume");
      o.GetTransform().SetPosition(
          {static_cast<float>(i % kLanes - kLanes / 2), 0, (i / kLanes) * kRowSpacing});
      auto& box = o.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetTrigger(true); });
      boxes.push_back(box.GetBounds());
    }
    length = (volumes / kLanes + 1) * kRowSpacing;
    SceneObject& r = world.CreateObject("runner");
    r.AddComponent<Body>();
    r.AddComponent<BoxCollider>([](BoxCollider& b) { b.SetSize({0.5f, 0.5f, 0.5f}); });
    runner = &r.GetTransform();
    physics = &world.GetSystem<PhysicsSystem>();
    physics->OnFixedStep(world, World::kFixedFrameTime);  // settle the still volumes
  }
  void MoveRunner() {
    Vec3 p = runner->Position();
    p.z = p.z + kStepDistance > length ? 0 : p.z + kStepDistance;
    runner->SetPosition(p);
  }

  World world;
  Transform* runner = nullptr;
  PhysicsSystem* physics = nullptr;
  std::vector<Bounds> boxes;
  float length = 0;
};

void BM_MoveBodyOnly(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    track.MoveRunner();
    benchmark::DoNotOptimize(track.runner->Position());
  }
}

void BM_PhysicsFixedStep(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    track.MoveRunner();
    track.physics->OnFixedStep(track.world, World::kFixedFrameTime);
  }
  state.counters["overlaps"] = static_cast<double>(track.physics->OverlapCount());
}

void BM_ScanEveryVolumeBox(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  Bounds runner;
  runner.extents = {0.25f, 0.25f, 0.25f};
  for (auto _ : state) {
    track.MoveRunner();
    runner.center = track.runner->Position();
    int hits = 0;
    for (const Bounds& b : track.boxes) {
      Vec3 d = b.center - runner.center;
      Vec3 e = b.extents + runner.extents;
      hits += std::abs(d.x) <= e.x && std::abs(d.y) <= e.y && std::abs(d.z) <= e.z;
    }
    benchmark::DoNotOptimize(hits);
  }
}

BENCHMARK(BM_MoveBodyOnly)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PhysicsFixedStep)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ScanEveryVolumeBox)->Arg(100)->Arg(1000)->Arg(10000);

// A step among 10,000 volumes should cost about 5 us at most and grow far slower than the
// count: at most 5x the step among 100 for 100x the volumes, and well under scanning every box.
SEAM_BENCH_RATIO("BM_PhysicsFixedStep/100", "BM_MoveBodyOnly/100", 0);
SEAM_BENCH_RATIO("BM_PhysicsFixedStep/1000", "BM_MoveBodyOnly/1000", 0);
SEAM_BENCH_RATIO("BM_PhysicsFixedStep/10000", "BM_MoveBodyOnly/10000", 0);
SEAM_BENCH_RATIO("BM_PhysicsFixedStep/10000", "BM_PhysicsFixedStep/100", 5.0);
SEAM_BENCH_RATIO("BM_PhysicsFixedStep/10000", "BM_ScanEveryVolumeBox/10000", 0.5);

}  // namespace
