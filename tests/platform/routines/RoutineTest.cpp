#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "support/TestTypes.h"

namespace seam {

// Runs scripted routines and notes, per resume, the frame and loop step it ran in.
class Runner : public Component {
 public:
  std::vector<std::string> notes;
  int invoked = 0;

  void Note(const std::string& what) {
    notes.push_back(what + "@" + std::to_string(GetWorld().FrameCount()) + "." +
                    std::to_string(static_cast<int>(GetWorld().CurrentStep())));
  }
  void Tick() {
    ++invoked;
    Note("Tick");
  }
};
void RegisterRunner(TypeRegistry& types) {
  RegisterComponent<Runner, Component>(types, "Runner").Method("Tick", &Runner::Tick);
}

// Below, with the types it registers.
void RegisterRoutineTestTypes(TypeRegistry& types);

namespace {

// Counts destructor runs of a routine's locals.
struct Guard {
  // Points at a local of the test body, while the fixture's world lives longer than that body.
  // Tests therefore end their guarded routines before they return.
  int* counter;
  ~Guard() { ++*counter; }
};

Routine WaitEndOfFrameTwice(Runner& r) {
  r.Note("start");
  co_await EndOfFrame();
  r.Note("eof1");
  co_await EndOfFrame();
  r.Note("eof2");
}

Routine WaitSeconds(Runner& r, double s) {
  r.Note("start");
  co_await Seconds(s);
  r.Note("after");
}

Routine WaitNextFrames(Runner& r, int n) {
  for (int i = 0; i < n; ++i) {
    co_await NextFrame();
    r.Note("next");
  }
}

// The Guard is built only once the body runs, so a routine dropped before its first step leaves
// the counter alone.
Routine Forever(int* destroyed) {
  Guard g{destroyed};
  for (;;) co_await NextFrame();
}

class RoutineTest : public ::testing::Test {
 protected:
  // Declared before world, so it is constructed first and destroyed last: the World lives entirely
  // within its lifetime.
  test::TestTypes types{RegisterRoutineTestTypes};
  Runner& MakeRunner() { return world.CreateObject("runner").AddComponent<Runner>(); }
  World world;
  static constexpr float kDt = 0.1f;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndEndOfFrameResumesSameFrame) {
  Runner& r = MakeRunner();
  world.Step(kDt);  // frame 1
  r.StartRoutine(WaitEndOfFrameTwice(r));
  EXPECT_EQ(r.notes, (std::vector<std::string>{"start@1.0"}));
  world.Step(kDt);  // frame 2: started between frames, so the end of frame 2
  world.Step(kDt);
  EXPECT_EQ(r.notes, (std::vector<std::string>{"start@1.0", "eof1@2.10", "eof2@3.10"}));
}

}  // namespace

// A routine started inside OnFrame.
class FrameStarter : public Component {
 public:
  Runner* runner = nullptr;
  // Negative means no timed routine, since 0 is a wait the tests use.
  double seconds = -1;
  bool endOfFrame = false;
  void OnFrame() override {
    if (!runner) return;
    if (endOfFrame) runner->StartRoutine(WaitEndOfFrameTwice(*runner));
    if (seconds >= 0) runner->StartRoutine(WaitSeconds(*runner, seconds));
    // Makes the start happen once; otherwise every later frame would start another routine.
    runner = nullptr;
  }
};
void RegisterFrameStarter(TypeRegistry& types) {
  RegisterComponent<FrameStarter, Component>(types, "FrameStarter");
}

// This file's own types, registered once by its tests.
void RegisterRoutineTestTypes(TypeRegistry& types) {
  RegisterRunner(types);
  RegisterFrameStarter(types);
}

namespace {

// Step 6 comes after OnFrame in the same frame, so a zero wait begun in OnFrame could already be
// due in frame 1. The cases expect it to be held until frame 2.
TEST_F(RoutineTest, TimedWaitsNeverResumeInTheFrameTheyBegan) {
  struct Case {
    double seconds;
    std::vector<std::string> expected;
  } cases[] = {
      {0.0, {"start@1.5", "after@2.6"}},   // Seconds(0) waits for the next frame
      {0.15, {"start@1.5", "after@3.6"}},  // game time 0.2 at frame 2 < 0.1 + 0.15; 0.3 at 3
      {0.1, {"start@1.5", "after@2.6"}},
  };
  for (const Case& c : cases) {
    World w;
    Runner& r = w.CreateObject("r").AddComponent<Runner>();
    w.CreateObject("s").AddComponent<FrameStarter>([&](FrameStarter& f) {
      f.runner = &r;
      f.seconds = c.seconds;
    });
    for (int i = 0; i < 4; ++i) w.Step(kDt);
    EXPECT_EQ(r.notes, c.expected) << "Seconds(" << c.seconds << ")";
  }
}

// The second wait begins inside step 10 of frame 1 and must not be met by that same step, hence
// eof2 at 2.10.
TEST_F(RoutineTest, EndOfFrameWaitBegunInFrameResumesAtItsEnd) {
  Runner& r = MakeRunner();
  world.CreateObject("s").AddComponent<FrameStarter>([&](FrameStarter& f) {
    f.runner = &r;
    f.endOfFrame = true;
  });
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_EQ(r.notes, (std::vector<std::string>{"start@1.5", "eof1@1.10", "eof2@2.10"}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesTimedWaitsButNotFrameWaits) {
  Runner& r = MakeRunner();
  r.StartRoutine(WaitSeconds(r, 0.5));
  r.StartRoutine(WaitNextFrames(r, 2));
  world.SetTimeScale(0);
  for (int i = 0; i < 20; ++i) world.Step(kDt);
  EXPECT_EQ(r.notes, (std::vector<std::string>{"start@0.0", "next@1.6", "next@2.6"}));
  world.SetTimeScale(1);
  // Game time stood still through frame 20, so the 0.5 s are counted from frame 21 and are up on
  // the fifth step, frame 25. The sixth step is spare.
  for (int i = 0; i < 6; ++i) world.Step(kDt);
  EXPECT_EQ(r.notes.back(), "after@25.6");
}

TEST_F(RoutineTest, HidingOwnerEndsRoutinesAndRunsLocalDestructorsDisablingDoesNot) {
  Runner& r = MakeRunner();
  int destroyed = 0;
  RoutineHandle h = r.StartRoutine(Forever(&destroyed));
  r.SetEnabled(false);
  world.Step(kDt);
  EXPECT_TRUE(world.Routines().IsRunning(h));
  r.Owner().SetActive(false);
  // Checked without a Step in between: hiding the owner ends the routine inside SetActive itself.
  EXPECT_FALSE(world.Routines().IsRunning(h));
  EXPECT_EQ(destroyed, 1);
  // Starting on a hidden object does nothing.
  EXPECT_FALSE(r.StartRoutine(Forever(&destroyed)).Valid());
  EXPECT_EQ(destroyed, 1);  // its body never ran
  EXPECT_EQ(world.Routines().LiveCount(), 0u);
}

TEST_F(RoutineTest, StopByHandleAndStopAllAndDestroyEndRoutines) {
  Runner& r = MakeRunner();
  int destroyed = 0;
  RoutineHandle a = r.StartRoutine(Forever(&destroyed));
  RoutineHandle b = r.StartRoutine(Forever(&destroyed));
  r.StopRoutine(a);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(world.Routines().IsRunning(b));
  r.StopRoutine(a);  // a stale handle is harmless
  r.StopAllRoutines();
  EXPECT_EQ(destroyed, 2);
  r.StartRoutine(Forever(&destroyed));
  world.Destroy(r.Owner());
  // Destroying the owner runs the locals' destructors at once, before the next Step.
  EXPECT_EQ(destroyed, 3);
  world.Step(kDt);
  EXPECT_EQ(world.Routines().LiveCount(), 0u);
}

Routine StopsItself(Runner& r, RoutineHandle* self, int* destroyed) {
  Guard g{destroyed};
  // The first step runs inside StartRoutine, before its result has been stored in *self, so the
  // handle can be read only after a wait.
  co_await NextFrame();
  // A coroutine frame cannot be destroyed while its body is executing, so this stop takes effect
  // at the next co_await, where the Guard's destructor runs.
  r.StopRoutine(*self);
  r.Note("after stop request");  // the rest of this step still runs
  co_await NextFrame();
  r.Note("never");
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsWhenItsStepSuspends) {
  Runner& r = MakeRunner();
  int destroyed = 0;
  RoutineHandle h;
  h = r.StartRoutine(StopsItself(r, &h, &destroyed));
  world.Step(kDt);
  // A second frame gives "never" the chance to appear if the routine had survived its stop.
  world.Step(kDt);
  EXPECT_EQ(r.notes, (std::vector<std::string>{"after stop request@1.6"}));
  EXPECT_EQ(destroyed, 1);
}

// The name is taken by value so that it is kept in the coroutine frame; a reference to the
// caller's temporary would dangle after the first wait.
Routine NotesEveryFrame(Runner& r, std::string name, int* destroyed) {
  Guard g{destroyed};
  for (;;) {
    co_await NextFrame();
    r.Note(name);
  }
}

// Takes a pointer because the test adds another handle after this routine has started; the list is
// read only on resuming.
Routine StopsOthersNextFrame(Runner& r, std::vector<RoutineHandle>* others) {
  co_await NextFrame();
  r.Note("stopper");
  for (RoutineHandle h : *others) r.StopRoutine(h);
}

TEST_F(RoutineTest, StoppingQueuedRoutinesDestroysThemAtOnceAndTheyNeverResume) {
  Runner& r = MakeRunner();
  int destroyed = 0;
  // An end-of-frame wait and a timed wait, stopped while their lists hold them.
  RoutineHandle eof = r.StartRoutine(Forever(&destroyed));
  world.Step(kDt);
  // The counter is a parameter, not a capture. Parameters are copied into the coroutine frame,
  // whereas captures live in the lambda object, a temporary that is gone once this statement ends.
  RoutineHandle timed = r.StartRoutine([](int* d) -> Routine {
    Guard g{d};
    co_await Seconds(0.05);
    for (;;) co_await EndOfFrame();
  }(&destroyed));
  r.StopRoutine(timed);
  r.StopRoutine(eof);
  EXPECT_EQ(destroyed, 2);
  // Slots freed at once are reused while the stale entries are still listed.
  RoutineHandle again = r.StartRoutine(NotesEveryFrame(r, "again", &destroyed));
  EXPECT_FALSE(world.Routines().IsRunning(timed));
  EXPECT_TRUE(world.Routines().IsRunning(again));
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_EQ(r.notes, (std::vector<std::string>{"again@2.6", "again@3.6"}));
  r.StopAllRoutines();
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(world.Routines().LiveCount(), 0u);
}

TEST_F(RoutineTest, ARoutineStoppingOthersInTheSameStepEndsThemWhetherTheyRanYetOrNot) {
  Runner& r = MakeRunner();
  int destroyed = 0;
  std::vector<RoutineHandle> others;
  others.push_back(r.StartRoutine(NotesEveryFrame(r, "before", &destroyed)));
  // Routines resume in the order they were started, which puts this one between its two targets.
  r.StartRoutine(StopsOthersNextFrame(r, &others));
  others.push_back(r.StartRoutine(NotesEveryFrame(r, "after", &destroyed)));
  world.Step(kDt);
  // "before" ran and re-parked; "after" was still due. Both end at once, neither runs again.
  EXPECT_EQ(r.notes, (std::vector<std::string>{"before@1.6", "stopper@1.6"}));
  EXPECT_EQ(destroyed, 2);
  world.Step(kDt);
  EXPECT_EQ(r.notes.size(), 2u);
  EXPECT_EQ(world.Routines().LiveCount(), 0u);
}

Routine ThrowsOnSecondFrame() {
  co_await NextFrame();
  co_await NextFrame();
  // Starting runs to the first wait, frame 1 reaches the second, and frame 2 gets here.
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnErrorInAStepPropagatesAndLeavesTheOtherRoutinesStoppable) {
  Runner& r = MakeRunner();
  int destroyed = 0;
  RoutineHandle first = r.StartRoutine(Forever(&destroyed));
  r.StartRoutine(ThrowsOnSecondFrame());
  RoutineHandle last = r.StartRoutine(Forever(&destroyed));
  world.Step(kDt);
  EXPECT_THROW(world.Step(kDt), std::runtime_error);
  // Only the routine that threw is gone; the ones started before and after it are still live and
  // their handles still work.
  EXPECT_EQ(world.Routines().LiveCount(), 2u);
  r.StopRoutine(first);
  r.StopRoutine(last);
  EXPECT_EQ(destroyed, 2);
  world.Step(kDt);
  EXPECT_EQ(world.Routines().LiveCount(), 0u);
}

// std::suspend_always suspends without naming a wait, so nothing would say when to resume. The
// body's first step runs inside StartRoutine, which is why the error comes out of that call.
Routine AwaitsForeign() {
  co_await std::suspend_always{};
}

TEST_F(RoutineTest, AwaitingSomethingOtherThanAFrameWaitIsRefused) {
  Runner& r = MakeRunner();
  EXPECT_THROW(r.StartRoutine(AwaitsForeign()), std::logic_error);
  EXPECT_EQ(world.Routines().LiveCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsFireWhenDueEvenHiddenAndAreLostOnDestroy) {
  Runner& r = MakeRunner();
  r.Invoke("Tick", 0.25f);
  EXPECT_TRUE(r.IsInvoking("Tick"));
  r.Owner().SetActive(false);
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_EQ(r.invoked, 0);
  world.Step(kDt);  // game time 0.3 >= 0.25
  EXPECT_EQ(r.notes, (std::vector<std::string>{"Tick@3.6"}));

  r.Invoke("Tick", 0);
  r.CancelInvoke("Tick");
  world.Step(kDt);
  EXPECT_EQ(r.invoked, 1);

  Runner& other = MakeRunner();
  other.Invoke("Tick", 0.1f);
  world.Destroy(other.Owner());
  world.Step(kDt);
  world.Step(kDt);
  // An unknown method name is refused when Invoke is called, not when the delay is up.
  EXPECT_THROW(r.Invoke("NoSuchMethod", 1), RegistryError);
}

// Hands the routine's frame address out without suspending.
struct FrameAddress {
  void** out;
  // Has to be false, since only await_suspend is given the coroutine handle. The false returned
  // there then resumes the coroutine at once, so this await does not count as a frame wait.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) const noexcept {
    *out = h.address();
    return false;
  }
  void await_resume() const noexcept {}
};

struct Tally {
  int started = 0, ended = 0, broken = 0;
};

// Fills `Bytes` of locals with its mark and checks them after every wait: a frame handed to two
// live routines, or a block smaller than the frame, breaks a mark.
template <size_t Bytes>
Routine Marked(uint8_t mark, int frames, void** frame, Tally* tally) {
  struct Ended {
    Tally* tally;
    ~Ended() { ++tally->ended; }
  } ended{tally};
  // Used across a co_await, so the array has to be kept in the coroutine frame, and Bytes thereby
  // sets a lower bound on the frame's size.
  std::array<uint8_t, Bytes> locals;
  locals.fill(mark);
  co_await FrameAddress{frame};
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame();
    for (uint8_t b : locals) {
      if (b != mark) {
        ++tally->broken;
        break;
      }
    }
  }
}

// Many owners run short routines of three frame sizes (the largest past what is kept for reuse),
// some stopped early, over rounds; returns whether a later round's small routine got a frame an
// earlier one had.
bool RunMarkedRoutines(World& world, Tally& tally) {
  std::vector<Runner*> owners;
  for (int i = 0; i < 1200; ++i) owners.push_back(&world.CreateObject("r").AddComponent<Runner>());
  std::set<void*> firstRound;
  bool reused = false;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < owners.size(); ++i) {
      // Wraps at 256: owner 40 in round 1 gives 281, stored as 25. Neighbouring owners differ by
      // 7, so a frame shared between them would show a foreign mark.
      const auto mark = static_cast<uint8_t>(i * 7 + round);
      // Gives 1 to 4 waits, and the middle size below takes one more, so 5 at the longest. A round
      // makes 7 steps, so its routines have all ended, and released their frames, before the next
      // round starts.
      const int frames = 1 + static_cast<int>((i + round) % 4);
      // Written while StartRoutine runs the first step, so it is set when that call returns. The
      // routine does not use the pointer again after that, which lets this local go out of scope.
      void* frame = nullptr;
      owners[i]->StartRoutine(Marked<64>(mark, frames, &frame, &tally));
      ++tally.started;
      if (round == 0) firstRound.insert(frame);
      if (round > 0 && firstRound.count(frame)) reused = true;
      void* other = nullptr;
      if (i % 3 == 0) {
        owners[i]->StartRoutine(Marked<400>(mark, frames + 1, &other, &tally));
        ++tally.started;
      }
      if (i % 10 == 0) {
        owners[i]->StartRoutine(Marked<2000>(mark, frames, &other, &tally));
        ++tally.started;
      }
    }
    world.Step(0.1f);
    // After one step the routines with a single wait have finished and the longer ones are stopped
    // in the middle of a wait. Both ways of ending must reach the Ended destructor.
    for (size_t i = 0; i < owners.size(); i += 5) owners[i]->StopAllRoutines();
    for (int f = 0; f < 6; ++f) world.Step(0.1f);
  }
  return reused;
}

TEST_F(RoutineTest, EndedRoutinesFramesAreReusedWithoutMixingLocals) {
  Tally tally;
  EXPECT_TRUE(RunMarkedRoutines(world, tally));
  EXPECT_EQ(tally.broken, 0);
  // Each round starts 1200 small, 400 middle and 120 large routines, 5160 over the three rounds,
  // and each must end exactly once.
  EXPECT_EQ(tally.ended, tally.started);
  EXPECT_EQ(world.Routines().LiveCount(), 0u);

  // On a thread of its own, whose kept frames go back to the heap when it ends.
  Tally other;
  std::thread([&other] {
    // Built and destroyed on the thread, so the routines live and end there. The join lets the
    // tally be read afterwards without a lock.
    World threadWorld;
    RunMarkedRoutines(threadWorld, other);
  }).join();
  EXPECT_EQ(other.broken, 0);
  EXPECT_EQ(other.ended, other.started);
}

struct RunsOnEnd {
  std::function<void()> action;
  // Runs while the routine's frame is being destroyed, which lets a test act in the middle of a
  // stop.
  ~RunsOnEnd() { action(); }
};

Routine EndsWith(std::function<void()> action) {
  RunsOnEnd onEnd{std::move(action)};
  for (;;) co_await NextFrame();
}

TEST_F(RoutineTest, StopAllEndsOnlyTheRoutinesRunningWhenItWasCalled) {
  Runner& r = MakeRunner();
  Runner& other = MakeRunner();
  int destroyed = 0;
  RoutineHandle second;
  RoutineHandle started;
  // Ending the first stops the second and starts a routine elsewhere, which takes a freed slot.
  r.StartRoutine(EndsWith([&] {
    // Both handles are captured by reference, as second is assigned only after this routine has
    // started. The action then runs inside StopAllRoutines, so it changes the set of live routines
    // while that call is working through it.
    r.StopRoutine(second);
    started = other.StartRoutine(Forever(&destroyed));
  }));
  second = r.StartRoutine(Forever(&destroyed));
  r.StopAllRoutines();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(world.Routines().IsRunning(started));
  world.Step(kDt);
  EXPECT_EQ(world.Routines().LiveCount(), 1u);
  other.StopAllRoutines();
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace seam
