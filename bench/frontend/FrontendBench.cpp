// The window's costs: building one frame's draw list (CPU only) per 1,000 drawn objects, against
// a bare walk that only reads every object's world placement; and whole frames of the shipped
// level drawn at 540x960 (Mesa's software renderer under Xvfb when there is no display).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "frontend/DrawList.h"
#include "frontend/FrontEnd.h"
#include "platform/boot/Boot.h"
#include "platform/core/Log.h"
#include "platform/data/ContentLibrary.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace seam::bench {
namespace {

// A track of `count` drawn objects: 8 meshes x 4 materials repeating, in rows under 20 parents,
// as a level's pieces, gates and props repeat.
struct Track {
  explicit Track(int count) {
    const char* shapes[] = {"Box",  "Sphere", "Capsule", "Cylinder",
                            "Cone", "Plane",  "Quad",    "Torus"};
    for (const char* s : shapes) {
      auto m = std::make_shared<Mesh>();
      m->name = s;
      meshes.push_back(m);
    }
    for (int i = 0; i < 4; ++i) {
      auto m = std::make_shared<Material>();
      m->color = Rgba(0.2f * static_cast<float>(i), 0.5f, 0.8f, 1);
      m->shader = i == 3 ? "Metal" : "Standard";
      materials.push_back(m);
    }
    SceneObject& cam = world.CreateObject("MainCamera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.GetTransform().SetPosition({0, 5, -8});
    std::vector<SceneObject*> parents;
    for (int p = 0; p < 20; ++p) {
      SceneObject& parent = world.CreateObject("Row");
      parent.GetTransform().SetPosition({0, 0, static_cast<float>(p) * 10});
      parents.push_back(&parent);
    }
    for (int i = 0; i < count; ++i) {
      SceneObject& o =
          world.CreateObject("Piece", &parents[static_cast<size_t>(i % 20)]->GetTransform());
      o.GetTransform().SetLocalPosition(
          {static_cast<float>(i % 7) - 3, 0.5f, static_cast<float>(i % 10)});
      o.GetTransform().SetLocalEulerAngles({0, static_cast<float>(i * 13 % 360), 0});
      o.AddComponent<Renderer>([&](Renderer& r) {
        r.mesh = meshes[static_cast<size_t>(i % 8)];
        r.sharedMaterials = {materials[static_cast<size_t>((i / 8) % 4)]};
      });
    }
  }
  World world;
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<std::shared_ptr<Material>> materials;
};

void BM_DrawListBuild(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  gfx::DrawList list;
  list.Build(track.world, {540, 960});
  for (auto _ : state) {
    list.Build(track.world, {540, 960});
    benchmark::DoNotOptimize(list.batches.data());
  }
  state.counters["batches"] = static_cast<double>(list.batches.size());
  // Seconds of building per 1,000 drawn objects.
  state.counters["per1000"] = benchmark::Counter(
      static_cast<double>(state.range(0)) / 1000.0,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawListBuild)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// The least a draw list must do: visit every drawn object and read its world placement.
void BM_BarePlacementWalk(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  std::vector<Renderer*> renderers;
  for (SceneObject* root : track.world.Roots()) {
    for (Renderer* r : root->GetComponentsInChildren<Renderer>()) renderers.push_back(r);
  }
  std::vector<gfx::Mat4> out;
  out.reserve(renderers.size());
  for (auto _ : state) {
    out.clear();
    for (Renderer* r : renderers) {
      const Transform& t = r->GetTransform();
      out.push_back(gfx::Mat4::Trs(t.Position(), t.Rotation(), t.LossyScale()));
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BarePlacementWalk)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

SEAM_BENCH_RATIO("BM_DrawListBuild/1000", "BM_BarePlacementWalk/1000", 0);
SEAM_BENCH_RATIO("BM_DrawListBuild/4000", "BM_BarePlacementWalk/4000", 0);

// Whole frames of the shipped level (step, draw list, drawing, showing) at 540x960, the
// runner running with a finger held down.
void BM_LevelFrame(benchmark::State& state) {
  Log::Capture quiet;
  World world;
  BootOptions options;
  Boot(world, options);
  if (world.SceneCount() == 0) {
    state.SkipWithError("the project lists no scenes");
    return;
  }
  world.LoadSceneNow(0);
  frontend::FrontEndOptions fo;
  fo.vsync = false;
  fo.sound = false;
  fo.contentRoot = DiskContentFiles::DefaultRoot();
  std::string error;
  auto fe = frontend::FrontEnd::Open(world, fo, error);
  if (!fe) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  auto script = std::make_shared<ScriptedInput>();
  world.GetSystem<Input>().SetSource(script);
  script->Wait(5).Press({270, 300}).Hold(100000);
  for (int i = 0; i < 30; ++i) {  // meshes, textures and glyphs made before the clock runs
    fe->Frame(1.0f / 60.0f);
    fe->Present();
  }
  for (auto _ : state) {
    fe->Frame(1.0f / 60.0f);
    fe->Present();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = static_cast<double>(fe->LastDrawList().drawnRenderers);
  state.counters["batches"] = static_cast<double>(fe->LastDrawList().batches.size());
  state.counters["drawCalls"] = fe->Renderer().LastDrawCalls();
  state.counters["inView"] = fe->Renderer().LastDrawnInstances();
  state.counters["triangles"] = fe->Renderer().LastTriangles();
  state.counters["shadowTris"] = fe->Renderer().LastShadowTriangles();
}
BENCHMARK(BM_LevelFrame)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace seam::bench
