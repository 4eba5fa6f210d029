// Loading a 10,000-object scene file (parse, check, build) and copying a 10,000-object
// template, beside a bare baseline that builds the same objects through the World directly.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "BenchRatio.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

class BenchPart : public Component {
 public:
  float speed = 0;
  int count = 0;
  Vec3 offset;
  Ref<SceneObject> target;
};
void RegisterBenchPart(TypeRegistry& types) {
  RegisterComponent<BenchPart, Component>(types, "BenchPart")
      .Field("speed", &BenchPart::speed)
      .Field("count", &BenchPart::count)
      .Field("offset", &BenchPart::offset)
      .Field("target", &BenchPart::target);
}

// This file's own types, registered once by its benchmarks.
void RegisterSceneLoadBenchTypes(TypeRegistry& types) {
  RegisterBenchPart(types);
}

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 99;  // a group object and 99 leaves: 10,000 objects in all
constexpr int kObjects = kGroups * (kPerGroup + 1);

// One scene file of kObjects objects, each with a BenchPart; leaves refer to their group.
std::string SceneText(bool asTemplate) {
  std::string s = "{\"objects\": [\n";
  if (asTemplate) s += "{\"name\": \"Root\", \"children\": [\n";
  for (int g = 0; g < kGroups; ++g) {
    s += g ? ",\n" : "";
    s += "{\"id\": \"g" + std::to_string(g) + "\", \"name\": \"Group\", \"position\": [" +
         std::to_string(g) + ", 0, 0], \"components\": [{\"type\": \"BenchPart\", \"fields\": " +
         "{\"speed\": 1.5, \"count\": " + std::to_string(g) + "}}], \"children\": [\n";
    for (int i = 0; i < kPerGroup - (asTemplate && g == 0 ? 1 : 0); ++i) {
      s += i ? ",\n" : "";
      s += "  {\"name\": \"Leaf\", \"position\": [0, 0, " + std::to_string(i) +
           "], \"components\": [{\"type\": \"BenchPart\", \"fields\": {\"speed\": 2.5, "
           "\"count\": " +
           std::to_string(i) + ", \"offset\": [1, 2, 3], \"target\": {\"ref\": \"g" +
           std::to_string(g) + "\"}}}]}";
    }
    s += "]}";
  }
  if (asTemplate) s += "]}";
  return s + "\n]}\n";
}

// The scene files live in a folder of their own for the run, read from disk as the game does.
const std::filesystem::path& BenchContent() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "seamline-scene-bench";
    std::filesystem::create_directories(d);
    std::ofstream(d / "scene.json") << SceneText(false);
    std::ofstream(d / "template.json") << SceneText(true);
    return d;
  }();
  return dir;
}

// The page faults of the process so far: a load that hands its memory back to the system at the
// end and takes it again at the next start pays one for every page it touches.
int64_t PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Counts the faults of the timed part of each iteration; the iteration pauses around Pause().
class FaultCount {
 public:
  FaultCount() : start_(PageFaults()) {}
  void Pause() { total_ += PageFaults() - start_; }
  void Resume() { start_ = PageFaults(); }
  void Report(benchmark::State& state) const {
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(total_), benchmark::Counter::kAvgIterations);
  }

 private:
  int64_t start_;
  int64_t total_ = 0;
};

void PerObject(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(kObjects),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Baseline: the same objects, placements and component fields, made by code.
void BM_SceneBareBuild(benchmark::State& state) {
  TypeRegistry::Global().Include(RegisterSceneLoadBenchTypes);
  FaultCount faults;
  for (auto _ : state) {
    auto owned = std::make_unique<World>();
    World& world = *owned;
    {
      World::BuildScope scope(world);
      for (int g = 0; g < kGroups; ++g) {
        SceneObject& group = world.CreateObject("Group");
        group.GetTransform().SetLocalPosition(Vec3(static_cast<float>(g), 0, 0));
        group.AddComponent<BenchPart>([&](BenchPart& p) {
          p.speed = 1.5f;
          p.count = g;
        });
        for (int i = 0; i < kPerGroup; ++i) {
          SceneObject& leaf = world.CreateObject("Leaf", &group.GetTransform());
          leaf.GetTransform().SetLocalPosition(Vec3(0, 0, static_cast<float>(i)));
          leaf.AddComponent<BenchPart>([&](BenchPart& p) {
            p.speed = 2.5f;
            p.count = i;
            p.offset = Vec3(1, 2, 3);
            p.target = Ref<SceneObject>(group);
          });
        }
      }
    }
    benchmark::DoNotOptimize(world.ObjectCount());
    state.PauseTiming();  // tearing the world down is not part of building it
    faults.Pause();
    owned.reset();
    faults.Resume();
    state.ResumeTiming();
  }
  faults.Report(state);
  PerObject(state);
}

void BM_SceneLoad(benchmark::State& state) {
  TypeRegistry::Global().Include(RegisterSceneLoadBenchTypes);
  auto files = std::make_shared<DiskContentFiles>(BenchContent());
  FaultCount faults;
  for (auto _ : state) {
    auto owned = std::make_unique<World>();
    World& world = *owned;
    ContentLibrary& content = world.GetSystem<ContentLibrary>();
    content.SetFiles(files);  // a fresh library: the file is read and parsed each time
    benchmark::DoNotOptimize(content.LoadScene("scene.json").size());
    if (world.ObjectCount() != kObjects) state.SkipWithError("wrong object count");
    state.PauseTiming();
    faults.Pause();
    owned.reset();
    faults.Resume();
    state.ResumeTiming();
  }
  faults.Report(state);
  PerObject(state);
}

// The tokenizer alone over the same text, every event dropped: the floor under BM_SceneLoad that
// the loader's own work adds to. This is the reader a document is parsed with.
void BM_SceneTokenize(benchmark::State& state) {
  const std::string text = SceneText(false);
  for (auto _ : state) {
    JsonDroppingHandler drop;
    bool ok = ReadJson(text, 0, drop);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("the scene text does not parse");
  }
  PerObject(state);
}

// nlohmann-json's SAX lexer over the same text: the reference reader that words syntax errors.
struct DroppingSax {
  using json = nlohmann::json;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

void BM_SceneTokenizeReference(benchmark::State& state) {
  const std::string text = SceneText(false);
  for (auto _ : state) {
    DroppingSax sax;
    bool ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &sax);
    if (!ok) state.SkipWithError("the scene text does not parse");
  }
  PerObject(state);
}

void BM_SceneInstantiate(benchmark::State& state) {
  TypeRegistry::Global().Include(RegisterSceneLoadBenchTypes);
  World world;
  ContentLibrary& content = world.GetSystem<ContentLibrary>();
  content.SetFiles(std::make_shared<DiskContentFiles>(BenchContent()));
  SceneObject& root = content.Template("template.json");
  for (auto _ : state) {
    SceneObject& copy = world.Instantiate(root);
    benchmark::DoNotOptimize(&copy);
    state.PauseTiming();
    world.Destroy(copy);
    world.Step(0);  // frees the copy at the destroy flush
    state.ResumeTiming();
  }
  PerObject(state);
}

}  // namespace

BENCHMARK(BM_SceneBareBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneTokenize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneTokenizeReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneInstantiate)->Unit(benchmark::kMillisecond);
SEAM_BENCH_RATIO("BM_SceneLoad", "BM_SceneBareBuild", 0);
SEAM_BENCH_RATIO("BM_SceneTokenize", "BM_SceneBareBuild", 0);
SEAM_BENCH_RATIO("BM_SceneTokenizeReference", "BM_SceneBareBuild", 0);
SEAM_BENCH_RATIO("BM_SceneInstantiate", "BM_SceneBareBuild", 0);

}  // namespace seam
