// Frame dispatch, routine resumes and event raises, each beside a bare baseline in the same run.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

// Sets each engine path against a hand-written loop that does the same small piece of work, an
// increment, on the same number of items, so that a ratio shows what the engine adds per item.
// Worlds, schedulers, listeners and bindings are set up before the timed loop, and only the step,
// resume or raise is measured. The component types have to be in the global registry before a
// world uses them or a method is looked up by name, so those benchmarks include them first.
class BenchTicker : public Component {
 public:
  int ticks = 0;
  void OnFrame() override { ++ticks; }
  void OnLateFrame() override { ++ticks; }
};
void RegisterBenchTicker(TypeRegistry& types) {
  RegisterComponent<BenchTicker, Component>(types, "BenchTicker");
}

// Below, with the types it registers.
void RegisterCoreBenchTypes(TypeRegistry& types);

namespace {

struct BareBase {
  virtual ~BareBase() = default;
  virtual void Frame() = 0;
  virtual void LateFrame() = 0;
};
// The calls stay real calls, as the engine's are: without noinline the compiler would
// devirtualise the single implementation and inline it, and the baseline would measure no call.
struct BareTicker final : BareBase {
  int ticks = 0;
  [[gnu::noinline]] void Frame() override { ++ticks; }
  [[gnu::noinline]] void LateFrame() override { ++ticks; }
};

// Baseline: the same two virtual calls per object over heap objects, no engine.
void BM_BareVirtualLoop(benchmark::State& state) {
  const int kComponents = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<BareBase>> objects;
  for (int i = 0; i < kComponents; ++i) objects.push_back(std::make_unique<BareTicker>());
  for (auto _ : state) {
    for (auto& o : objects) o->Frame();
    for (auto& o : objects) o->LateFrame();
    // Makes the compiler treat memory as read here, so the increments cannot be merged across
    // iterations or dropped.
    benchmark::ClobberMemory();
  }
  // An item is an object, not a call: 1000 objects count as 1000 items but take 2000 virtual
  // calls.
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_BareVirtualLoop)->Arg(1000)->Arg(10000);

// A whole World::Step over 10,000 components on 100 objects of 100 children each.
void BM_WorldStepDispatch(benchmark::State& state) {
  TypeRegistry::Global().Include(RegisterCoreBenchTypes);
  const int kComponents = static_cast<int>(state.range(0));
  World world;
  // The groups carry no ticker, so the component count equals the argument only when that is a
  // multiple of 100: 1000 gives 10 groups of 100, while 150 would build 100 components and still
  // report 150.
  for (int i = 0; i < kComponents / 100; ++i) {
    SceneObject& parent = world.CreateObject("group");
    for (int j = 0; j < 100; ++j)
      world.CreateObject("leaf", &parent.GetTransform()).AddComponent<BenchTicker>();
  }
  world.Step(1.0f / 60);  // first runs
  for (auto _ : state) {
    world.Step(1.0f / 60);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_WorldStepDispatch)->Arg(1000)->Arg(10000);
SEAM_BENCH_RATIO("BM_WorldStepDispatch/10000", "BM_BareVirtualLoop/10000", 2.0);
SEAM_BENCH_RATIO("BM_WorldStepDispatch/1000", "BM_BareVirtualLoop/1000", 0);

// ---- routines ----

struct BareCoroutine {
  struct promise_type {
    BareCoroutine get_return_object() {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    // The body does not start when the coroutine is created, so the counter is still 0 after all
    // handles are made, and each resume, the first included, adds exactly one.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  // A plain handle that owns nothing: letting go of a BareCoroutine leaves its frame alive, and
  // whoever took the handle must destroy it.
  std::coroutine_handle<promise_type> handle;
};

BareCoroutine BareLoop(int* counter) {
  for (;;) {
    ++*counter;
    co_await std::suspend_always{};
  }
}

// Shared by both routine benchmarks, so that their times per iteration can be divided directly.
constexpr int kRoutines = 1000;

void BM_BareCoroutineResume(benchmark::State& state) {
  int counter = 0;
  std::vector<std::coroutine_handle<BareCoroutine::promise_type>> handles;
  for (int i = 0; i < kRoutines; ++i) handles.push_back(BareLoop(&counter).handle);
  for (auto _ : state) {
    for (auto h : handles) h.resume();
    benchmark::ClobberMemory();
  }
  // The loops never finish, so their frames are freed only by this.
  for (auto h : handles) h.destroy();
  state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_BareCoroutineResume);

Routine EngineLoop(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}

// The scheduler's frame step resuming routines that each wait for the next frame again.
void BM_RoutineResumeSuspend(benchmark::State& state) {
  RoutineScheduler scheduler;
  int counter = 0;
  // Only the address matters: it is the key under which the routines are started and later stopped
  // together.
  int owner = 0;
  uint64_t frame = 1;
  scheduler.SetClock(frame, 0);
  for (int i = 0; i < kRoutines; ++i) (void)scheduler.Start(&owner, EngineLoop(&counter));
  for (auto _ : state) {
    // With no World here, the benchmark drives the clock itself. The frame number starts at 1 and
    // is raised before use, so the passes see 2, 3, 4 and so on, each a new frame for the waiting
    // routines.
    scheduler.BeginFrame(++frame);
    scheduler.ResumeFrameStep();
    benchmark::ClobberMemory();
  }
  // The routines hold a pointer to counter, which is destroyed before the scheduler because it is
  // declared after it, so they are stopped while it still exists.
  scheduler.StopAll(&owner);
  state.SetItemsProcessed(state.iterations() * kRoutines);
}
BENCHMARK(BM_RoutineResumeSuspend);
SEAM_BENCH_RATIO("BM_RoutineResumeSuspend", "BM_BareCoroutineResume", 2.0);

// ---- events ----

void BM_BareFunctionCalls8(benchmark::State& state) {
  int hits = 0;
  std::vector<std::function<void()>> fns;
  for (int i = 0; i < 8; ++i) fns.emplace_back([&hits] { ++hits; });
  for (auto _ : state) {
    for (auto& f : fns) f();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BareFunctionCalls8);

void BM_SceneEventRaise8(benchmark::State& state) {
  int hits = 0;
  SceneEvent<> e;
  // Declared after the event, so the connections are destroyed while it still exists.
  std::vector<Connection> connections;
  for (int i = 0; i < 8; ++i) connections.push_back(e.AddListener([&hits] { ++hits; }));
  for (auto _ : state) {
    e.Invoke();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_SceneEventRaise8);
SEAM_BENCH_RATIO("BM_SceneEventRaise8", "BM_BareFunctionCalls8", 0);

class BenchTarget : public Component {
 public:
  int hits = 0;
  void Hit() { ++hits; }
};

}  // namespace

void RegisterBenchTarget(TypeRegistry& types) {
  // These two strings are the keys BM_SceneEventRaise8Bindings looks up; a rename has to change
  // both places.
  RegisterComponent<BenchTarget, Component>(types, "BenchTarget").Method("Hit", &BenchTarget::Hit);
}

// This file's own types, registered once by its benchmarks.
void RegisterCoreBenchTypes(TypeRegistry& types) {
  RegisterBenchTicker(types);
  RegisterBenchTarget(types);
}

namespace {
// Eight scene-data bindings to a registered method.
void BM_SceneEventRaise8Bindings(benchmark::State& state) {
  TypeRegistry::Global().Include(RegisterCoreBenchTypes);
  World world;
  BenchTarget& target = world.CreateObject("t").AddComponent<BenchTarget>();
  // Looked up once, outside the timed loop, so the figure holds no search by name.
  const MethodInfo* hit = TypeRegistry::Global().Find("BenchTarget")->FindMethod("Hit");
  SceneEvent<> e;
  // All eight bindings call the same target, so one Invoke raises its hits by 8, as the eight
  // functions of the baseline do with theirs.
  for (int i = 0; i < 8; ++i)
    e.AddBinding(EventBinding{Ref<Object>(&target), hit, Argument::None(), false});
  for (auto _ : state) {
    e.Invoke();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(target.hits);
}
BENCHMARK(BM_SceneEventRaise8Bindings);
SEAM_BENCH_RATIO("BM_SceneEventRaise8Bindings", "BM_BareFunctionCalls8", 0);

}  // namespace
}  // namespace seam
