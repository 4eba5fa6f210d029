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

struct RoutineState {
  Routine::Handle handle;
  RoutineScheduler* scheduler = nullptr;
  const void* owner = nullptr;
  RoutineWait wait = RoutineWait::None;
  double wakeTime = 0;
  uint64_t frameBegan = 0;
  uint64_t sequence = 0;
  uint32_t generation = 0;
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
  void Park(RoutineState& state, RoutineWait wait, double seconds) {
    state.wait = wait;
    state.queued = true;
    if (wait == RoutineWait::NextFrame) {
      nextFrame_.push_back(&state);
    } else if (wait == RoutineWait::EndOfFrame) {
      endOfFrame_.push_back(&state);
    } else {
      ParkTimed(state, seconds);
    }
  }
  void Resume(RoutineState& state) {
    state.running = true;
    state.wait = RoutineWait::None;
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

  std::deque<RoutineState> slots_;  // stable addresses, stored in dense blocks
  std::vector<uint32_t> freeSlots_;
  std::unordered_map<const void*, std::vector<uint32_t>> byOwner_;
  std::vector<RoutineState*> nextFrame_, nextFrameDue_;
  std::vector<RoutineState*> endOfFrame_, endOfFrameSwap_;
  std::vector<RoutineState*> timed_;  // a min-heap on (wakeTime, sequence)
  std::vector<RoutineState*> timedDeferred_;
  uint64_t frame_ = 0;
  double gameTime_ = 0;
  uint64_t sequence_ = 0;
  size_t liveCount_ = 0;
};

}  // namespace seam
