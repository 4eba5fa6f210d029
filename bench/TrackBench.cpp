// The frame cost of a runner crossing a long track, and the cost of lending and returning one
// pooled object, each beside an empty world's frame in the same run. Allocations per frame and
// per lend are counted by the global allocation hook below and reported as counters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "BenchRatio.h"
#include "EmptyWorld.h"
#include "dress/Dress.h"
#include "movement/Player.h"
#include "platform/core/Log.h"
#include "platform/data/ContentFiles.h"
#include "platform/data/ContentLibrary.h"
#include "platform/scene/World.h"
#include "util/DisableTimer.h"
#include "util/PoolManager.h"

// The replaced global operators below pair malloc with free; GCC cannot see that once it
// inlines them into this file's own deletes.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Counts calls to the replaced operator new on the current thread and only goes up, so callers
// take the difference of two readings. What another thread allocates does not show in the
// measuring thread's count.
thread_local long allocations = 0;
}  // namespace

// The default array form of new calls this one, so arrays are counted too. A request for zero
// bytes is raised to one, because malloc may answer zero with null, and null here is taken as out
// of memory and throws.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Pairs with the malloc above; free also accepts null, as delete must.
void operator delete(void* p) noexcept {
  std::free(p);
}
// The compiler may choose this sized form for a delete, so it has to be replaced together with the
// plain one.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace seam {
namespace {

const char* kMaterial = R"({"name": "cloth", "color": "#FFFFFF"})";

// Returns the JSON of one object with a Renderer and a component of the given type. A layer brings
// three things together: the layer itself, a trigger collider and a CollectableTrigger whose id is
// the piece's id plus T, so jTop gives jTopT. Without a layer all three are left out. The
// arguments are pasted in as they are, so extra must already be valid JSON fields.
std::string Piece(const std::string& type, const std::string& name, const std::string& id,
                  bool active, const std::string& extra, const std::string& layer = "") {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         (layer.empty() ? "" : R"(, "layer": ")" + layer + R"(")") + R"(, "components": [)" +
         (layer.empty() ? "" : R"({"type": "BoxCollider", "fields": {"isTrigger": true}},)") +
         R"({"type": "Renderer", "fields": {"materials": [)" + kMaterial + R"(]}},
          {"type": ")" +
         type + R"(", "id": ")" + id + R"(", "fields": {)" + extra + "}}" +
         (layer.empty() ? "" : R"(, {"type": "CollectableTrigger", "id": ")" + id + R"(T"})") +
         "]}";
}

// A runner wearing two of four pieces, pools of 8 collect effects and 4 jump objects, and along
// z: 200 collectables, 50 gates, 50 obstacles and 100 pins, one per unit in the runner's lane.
std::string TrackScene() {
  const char* names[] = {"Top", "Skirt", "Shoes", "Hat"};
  std::string dress, jumpTriggers, jumpList;
  for (int i = 0; i < 4; ++i) {
    std::string n = names[i];
    dress += (i ? "," : "") + Piece("DressPiece", n, "p" + n, i < 2, R"("canDrop": true)");
    jumpTriggers += (i ? "," : "") + Piece("DressPieceCollectable", n, "j" + n, false,
                                           R"("colors": ["#FF00FF"])", "Track");
    // The separator is wrapped in std::string because two plain string literals cannot be joined
    // with a plus.
    jumpList += std::string(i ? "," : "") + R"({"ref": "j)" + n + R"(T"})";
  }
  // The text stops inside the runner's children array so that the pin slots can still be appended
  // to it. References go by id, as pTop names the piece built above, so an id changed in one place
  // must change in the other.
  std::string s = R"({"objects": [
  {"name": "Cam", "components": [{"type": "CameraRig", "id": "cam"}]},
  {"name": "PoolParent", "id": "poolParent"},
  {"name": "Spark", "id": "spark", "active": false, "components": [
    {"type": "ParticleEmitter", "fields": {"playOnEnable": true}},
    {"type": "DisableTimer", "fields": {"time": 0.5}}]},
  {"name": "Jump", "id": "jump", "active": false, "components": [
    {"type": "Collactable", "id": "carried", "fields": {"collectableTriggers": [)" +
                  jumpList + R"(]}},
    {"type": "CollectableJump", "fields": {"collactable": {"ref": "carried"},
      "myChildJumpObject": {"ref": "flyer"}, "xBorder": {"min": 0, "max": 0},
      "zDistance": {"min": 3, "max": 3}, "speed": 6}}],
   "children": [{"id": "flyer", "name": "Flyer", "children": [)" +
                  jumpTriggers + R"(]}]},
  {"name": "Pools", "components": [{"type": "PoolManager", "fields": {"poolings": [
    {"POOLNAMES": "collectableParticle", "templateObject": {"ref": "spark"},
     "parent": {"ref": "poolParent"}, "totalMember": 8},
    {"POOLNAMES": "collactableJump", "templateObject": {"ref": "jump"},
     "parent": {"ref": "poolParent"}, "totalMember": 4}]}}]},
  {"id": "runner", "name": "Runner", "layer": "Runner", "components": [
    {"type": "Body"}, {"type": "SphereCollider", "fields": {"radius": 0.3}},
    {"type": "PinController", "id": "pins", "fields": {
      "pins": [{"ref": "s0"}, {"ref": "s1"}, {"ref": "s2"}, {"ref": "s3"}],
      "frontPins": [{"ref": "f0"}, {"ref": "f1"}]}},
    {"type": "PlayerDamageAnim", "id": "knock", "fields": {
      "shakeCamera": {"ref": "cam"}, "moveSpeed": 1, "playTime": 0.2}},
    {"type": "Player", "fields": {"damageAnim": {"ref": "knock"}, "pinTarget": {"ref": "point"},
      "pinController": {"ref": "pins"}, "particles": {"orbit": {"ref": "orbit"}},
      "verticalMove": {"moveObject": {"ref": "runner"}, "moveSpeed": 10}}}],
   "children": [
    {"name": "Body", "components": [{"type": "Dress", "id": "dress", "fields": {"dressPieces": [
      {"ref": "pTop"}, {"ref": "pSkirt"}, {"ref": "pShoes"}, {"ref": "pHat"}]}}],
     "children": [)" +
                  dress + R"(]},
    {"name": "Orbit", "components": [{"type": "ParticleEmitter", "id": "orbit"}]},
    {"id": "point", "name": "PinPoint", "layer": "PinPoint", "position": [0, 2, 0], "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1.6, 1.6, 1.6]}},
      {"type": "TargetPinPoint", "fields": {"pinController": {"ref": "pins"}}}]})";
  // The first four slots are the pins and the last two the frontPins that PinController lists
  // above. The id sits on the PinOnBody component, not on its object.
  for (const char* slot : {"s0", "s1", "s2", "s3", "f0", "f1"}) {
    s +=
        R"(, {"name": ")" + std::string(slot) +
        R"(", "active": false, "position": [0.3, 1, 0], "components": [{"type": "PinOnBody", "id": ")" +
        slot + R"("}]})";
  }
  // Closes the runner's children and the runner, so the objects added below join the scene's
  // top-level list.
  s += "]}";
  int z = 3, gates = 0, obstacles = 0, pins = 0, pickups = 0;
  // Every call uses up one z, so each object must call it exactly once. The 400 objects take z 3
  // to 402 without a gap.
  auto at = [&] { return "[0, 0, " + std::to_string(z++) + "]"; };
  for (int i = 0; i < 400; ++i) {
    // The 400 passes make 50 groups of eight, so the limits of 200, 50, 50 and 100 are just
    // reached and every pass adds one object. Pass 12 has kind 4 and becomes the second gate, an
    // IronGate at z 15.
    int kind = i % 8;  // four collectables, one gate, one obstacle and two pins in every eight
    if (kind < 4 && pickups < 200) {
      // Each group of eight offers Top, Skirt, Shoes and Hat in that order. The pass number keeps
      // ids unique: pass 8 makes piece c8, and its parent's Collactable refers to the trigger c8T.
      std::string n = names[(pickups++) % 4], id = "c" + std::to_string(i);
      s +=
          R"(, {"name": "Pickup", "position": )" + at() +
          R"(, "components": [{"type": "Collactable", "fields": {"collectableTriggers": [{"ref": ")" +
          id + R"(T"}]}}], "children": [)" +
          Piece("DressPieceCollectable", n, id, false, R"("colors": ["#00FF00", "#0000FF"])",
                "Track") +
          "]}";
    } else if (kind == 4 && gates < 50) {
      const char* types[] = {"ColorGate", "IronGate", "SparkleGate", "TailorGate"};
      std::string type = types[(gates++) % 4], id = "g" + std::to_string(i);
      // A ColorGate refers to its own object and its emitter, so it needs ids: pass 4 gives g4 and
      // g4P. The other gates get no fields and go without.
      if (type == "ColorGate") {
        s +=
            R"(, {"id": ")" + id + R"(", "name": "ColorGate", "position": )" + at() +
            R"(, "layer": "Track", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}},
             {"type": "ParticleEmitter", "id": ")" +
            id + R"(P"}, {"type": "ColorGate", "fields": {"myParent": {"ref": ")" + id +
            R"("}, "color": "#FF0000", "myParticleSystem": {"ref": ")" + id + R"(P"}}}]})";
      } else {
        s += R"(, {"name": "Gate", "position": )" + at() + R"(, "layer": "Track", "components": [
          {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": ")" +
             type + R"("}]})";
      }
    } else if (kind == 5 && obstacles < 50) {
      const char* types[] = {"Obstacle", "ObstacleTrigger", "ObstacleDropTrigger"};
      s += R"(, {"name": "Obstacle", "position": )" + at() + R"(, "layer": "Track", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": ")" +
           std::string(types[(obstacles++) % 3]) + R"("}]})";
    } else if (pins < 100) {
      ++pins;
      s += R"(, {"name": "Pin", "position": )" + at() + R"(, "layer": "Pin", "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.25}},
        {"type": "PinCollectable"}]})";
    }
  }
  return s + "]}";
}

struct TrackWorld {
  World world;
  std::shared_ptr<MemoryContentFiles> files = std::make_shared<MemoryContentFiles>();
  Log::Capture quiet;  // sparkle gates write a line per worn piece
  Ref<SceneObject> runner;

  // The layers get their names before Build runs, since the scene text refers to layers by name.
  TrackWorld() {
    LayerSettings& layers = world.Layers();
    layers.SetName(8, "Runner");
    layers.SetName(9, "Track");
    layers.SetName(10, "Pin");
    layers.SetName(11, "PinPoint");
    layers.SetCanTouch(9, 9, false);
    // Pins are turned off against layer 0, the track and each other, which leaves their pairs with
    // the runner and PinPoint as they were. The next line leaves PinPoint only its pair with the
    // pins.
    for (int other : {0, 9, 10}) layers.SetCanTouch(10, other, false);
    for (int other : {0, 8, 9, 11}) layers.SetCanTouch(11, other, false);
    files->files["track.json"] = TrackScene();
    world.GetSystem<ContentLibrary>().SetFiles(files);
    Build();
  }
  // Replaces whatever is in the world with a fresh track and leaves it one frame old. The step
  // between destroying and loading keeps the old and new scenes from sharing a frame.
  void Build() {
    // Walks a copy of the root list, so destroying roots cannot disturb the loop.
    for (SceneObject* r : std::vector<SceneObject*>(world.Roots())) world.Destroy(*r);
    world.Step(1.0f / 60);
    world.GetSystem<ContentLibrary>().LoadScene("track.json");
    // The scene text gives Player no dress, so it is set here, before the new scene's first step.
    Player::Instance(world)->dress = Ref<Dress>(world.FindObject("Body")->GetComponent<Dress>());
    runner = Ref<SceneObject>(world.FindObject("Runner"));
    world.Step(1.0f / 60);
    // Drops the captured lines so they do not pile up over many rebuilds.
    quiet.Clear();
  }
};

// The ratio lines below refer to this benchmark by the name given here.
BENCHMARK(EmptyWorldFrames)->Name("BM_EmptyWorldStep");

void BM_TrackCrossingFrame(benchmark::State& state) {
  TrackWorld track;
  long frames = 0, allocated = 0;
  for (auto _ : state) {
    // Rebuilds when the runner reference is empty or the runner is past 405, three units beyond
    // the last object at z 402.
    if (!track.runner || track.runner->GetTransform().Position().z > 405) {
      state.PauseTiming();
      track.Build();
      state.ResumeTiming();
    }
    // Read after any rebuild, so the allocations of loading a track are not charged to a frame.
    long before = allocations;
    track.world.Step(1.0f / 60);
    allocated += allocations - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
}
BENCHMARK(BM_TrackCrossingFrame);
SEAM_BENCH_RATIO("BM_TrackCrossingFrame", "BM_EmptyWorldStep", 0);

// A world with one pool of 16 copies of a "Spark" template, which `dress` fills in first.
struct SparkPool {
  // The template is dressed before the PoolManager is added, so the pool never sees it half
  // filled. The constructor steps one frame itself, which keeps the setup out of the later counts.
  explicit SparkPool(const std::function<void(SceneObject&)>& dress) {
    SceneObject& holder = world.CreateObject("Holder");
    SceneObject& spark = world.CreateTemplateRoot("Spark");
    dress(spark);
    Pooling pooling;
    pooling.POOLNAMES = PoolNames::collectableParticle;
    pooling.templateObject.root = Ref<SceneObject>(spark);
    pooling.parent = Ref<SceneObject>(holder);
    pooling.totalMember = 16;
    pools = &world.CreateObject("Pools").AddComponent<PoolManager>(
        [&](PoolManager& m) { m.poolings = {pooling}; });
    world.Step(1.0f / 60);
  }
  // Lends a copy and returns it at once; the allocations that took.
  long LendAndReturn() {
    long before = allocations;
    SceneObject* copy = pools->PullFromPool(PoolNames::collectableParticle, Vec3(1, 2, 3));
    // Switching the copy off is what returns it; there is no separate call. At most one of the 16
    // copies is out at a time, so the pull above does not run the pool dry.
    copy->SetActive(false);
    return allocations - before;
  }
  World world;
  PoolManager* pools = nullptr;
};

// The template gets no components, so this shows the cost of the pool alone. The world is not
// stepped inside the loop.
void BM_PoolLendAndReturn(benchmark::State& state) {
  SparkPool pool([](SceneObject&) {});
  long rounds = 0, allocated = 0;
  for (auto _ : state) {
    allocated += pool.LendAndReturn();
    ++rounds;
  }
  state.counters["allocs/round"] = static_cast<double>(allocated) / static_cast<double>(rounds);
}
BENCHMARK(BM_PoolLendAndReturn);
SEAM_BENCH_RATIO("BM_PoolLendAndReturn", "BM_EmptyWorldStep", 0);

// The same with a DisableTimer on the pooled copy, as the shipped collect effects carry: each
// lend starts its wait and each early return ends it. A frame of a second steps now and then,
// outside the timing, so the ended waits are cleared as a running game clears them.
void BM_PoolLendAndReturnWithTimer(benchmark::State& state) {
  SparkPool pool([](SceneObject& spark) {
    spark.AddComponent<DisableTimer>([](DisableTimer& t) { t.time = 0.5f; });
  });
  long rounds = 0, allocated = 0;
  for (auto _ : state) {
    allocated += pool.LendAndReturn();
    // The first extra step comes after round 256. One second outlasts the timer's half second, and
    // because the step runs outside LendAndReturn its allocations are not counted either.
    if (++rounds % 256 == 0) {
      state.PauseTiming();
      pool.world.Step(1.0f);
      state.ResumeTiming();
    }
  }
  state.counters["allocs/round"] = static_cast<double>(allocated) / static_cast<double>(rounds);
}
BENCHMARK(BM_PoolLendAndReturnWithTimer);
// Measured against the bare lend instead of the empty frame, so the ratio shows what the timer
// adds.
SEAM_BENCH_RATIO("BM_PoolLendAndReturnWithTimer", "BM_PoolLendAndReturn", 0);

}  // namespace
}  // namespace seam
