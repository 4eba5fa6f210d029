#pragma once
// Runs frame routines for one world: starts them, parks them on their waits and resumes them at
// the frame steps the world calls. Owners are opaque keys (components); stopping a routine
// destroys its coroutine frame, so its locals run their destructors at once. A routine that is
// stopped while its own step runs is destroyed as soon as that step suspends.

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/routines/Routine.h"

namespace seam {

// What a resume touches, kept small so that thousands of routines stay in cache.
struct RoutineState {
  Routine::Handle handle;
  uint32_t index = 0;
  bool live = false;
  bool running = false;
  bool queued = false;  // a wait list still holds this slot
  // Set when the routine is stopped from inside its own step; it ends when the step returns.
  bool needsFinish = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // The clock the waits are measured against; the world sets it every frame.
  void SetClock(uint64_t frame, double gameTime) {
    frame_ = frame;
    gameTime_ = gameTime;
  }

  // Runs the first step at once. A routine that finishes in its first step returns a handle
  // that is already not running.
  RoutineHandle Start(const void* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const void* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t CountOwnedBy(const void* owner) const;
  size_t LiveCount() const { return liveCount_; }

  // Starts a frame: next-frame waits begun before this point become due in its routine step.
  void BeginFrame(uint64_t frame) {
    frame_ = frame;
    std::swap(nextFrame_, nextFrameDue_);
  }
  // The routine step of a frame: due next-frame waits, then due timed waits.
  void ResumeFrameStep();
  // The end of a frame.
  void ResumeEndOfFrame();

 private:
  void ParkTimed(RoutineState& state, double seconds);
  // A routine that awaited something other than the frame waits: it ends, and the error says so.
  [[noreturn]] void Unparkable(RoutineState& state);
  void Park(RoutineState& state, RoutineWait wait, double seconds) {
    state.queued = true;
    if (wait == RoutineWait::NextFrame) {
      nextFrame_.push_back(&state);
    } else if (wait == RoutineWait::EndOfFrame) {
      endOfFrame_.push_back(&state);
    } else if (wait == RoutineWait::Seconds) {
      ParkTimed(state, seconds);
    } else {
      Unparkable(state);
    }
  }
  void Resume(RoutineState& state) {
    state.running = true;
    state.handle.promise().pending = RoutineWait::None;
    state.handle.resume();
    state.running = false;
    Routine::promise_type& p = state.handle.promise();
    if (p.pending == RoutineWait::Done || state.needsFinish) {
      AfterStep(state);
      return;
    }
    Park(state, p.pending, p.pendingSeconds);
  }
  void AfterStep(RoutineState& state);
  void Finish(RoutineState& state);  // destroys the frame, releases the slot when unqueued
  void Release(RoutineState& state);
  void Dequeued(RoutineState& state);

  // What only starting, stopping and timed waits need, beside each hot state.
  struct Slot {
    const void* owner = nullptr;
    uint32_t generation = 0;
  };
  struct TimedWait {
    double wakeTime;
    uint64_t sequence;
    uint64_t frameBegan;
    RoutineState* state;
  };
  static bool LaterWake(const TimedWait& a, const TimedWait& b) {
    if (a.wakeTime != b.wakeTime) return a.wakeTime > b.wakeTime;
    return a.sequence > b.sequence;
  }

  std::deque<RoutineState> states_;  // stable addresses, stored in dense blocks
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::unordered_map<const void*, std::vector<uint32_t>> byOwner_;
  std::vector<RoutineState*> nextFrame_, nextFrameDue_;
  std::vector<RoutineState*> endOfFrame_, endOfFrameSwap_;
  std::vector<TimedWait> timed_;  // a min-heap on (wakeTime, sequence)
  std::vector<TimedWait> timedDeferred_;
  uint64_t frame_ = 0;
  double gameTime_ = 0;
  uint64_t sequence_ = 0;
  size_t liveCount_ = 0;
};

}  // namespace seam
