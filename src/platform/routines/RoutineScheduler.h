#pragma once
// Runs frame routines for one world: starts them, parks them on their waits and resumes them at
// the frame steps the world calls. Owners are opaque keys (components); stopping a routine
// destroys its coroutine frame, so its locals run their destructors at once. A routine that is
// stopped while its own step runs is destroyed as soon as that step suspends.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/routines/Routine.h"

namespace seam {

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
  using Promise = Routine::promise_type;

  // Resumes one step; a routine that waits for the next frame again is re-parked inline, every
  // other outcome goes through AfterStep.
  void Resume(Routine::Handle h) {
    Promise& p = h.promise();
    p.pending = RoutineWait::None;
    h.resume();
    // Two byte reads, not one wider one: the step has just stored the wait byte, and a load that
    // spans more than that store cannot be forwarded from it.
    if (p.pending == RoutineWait::NextFrame && !p.stopRequested) {
      p.listPos = static_cast<uint32_t>(nextFrame_.size());
      nextFrame_.push_back(h);
      return;
    }
    AfterStep(h);
  }
  void AfterStep(Routine::Handle h);
  void ParkTimed(Routine::Handle h, double seconds);
  // Ends a routine: unlists it, releases its slot, then destroys its frame. `parked` says whether
  // a frame wait list still holds it.
  void Finish(Routine::Handle h, bool parked);
  // Resumes the entries of a frame wait list in order. Entries of stopped routines are empty.
  void ResumeList(std::vector<Routine::Handle>& list);

  // What only starting, stopping and timed waits need.
  struct Slot {
    Routine::Handle handle;  // empty when the slot is free
    const void* owner = nullptr;
    uint32_t generation = 0;
  };
  // A timed wait names its routine by slot and generation, so a wait whose routine was stopped
  // is recognised without touching the destroyed frame.
  struct TimedWait {
    double wakeTime;
    uint64_t sequence;
    uint64_t frameBegan;
    uint32_t slot;
    uint32_t generation;
  };
  static bool LaterWake(const TimedWait& a, const TimedWait& b) {
    if (a.wakeTime != b.wakeTime) return a.wakeTime > b.wakeTime;
    return a.sequence > b.sequence;
  }

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  // Each owner's running routines. An owner whose last routine ended keeps its (empty) entry.
  std::unordered_map<const void*, std::vector<uint32_t>> byOwner_;
  size_t emptyOwners_ = 0;
  static constexpr size_t kKeptEmptyOwners = 1024;
  std::vector<RoutineHandle> stopList_;  // StopAll's buffer
  bool stopping_ = false;                // a StopAll is using stopList_
  // Frame wait lists hold the routines' own handles; a stopped routine's entry is emptied in place
  // (the promise knows its position), so its frame and slot are released at once.
  std::vector<Routine::Handle> nextFrame_, nextFrameDue_;
  std::vector<Routine::Handle> endOfFrame_, endOfFrameSwap_;
  std::vector<TimedWait> timed_;  // a min-heap on (wakeTime, sequence)
  std::vector<TimedWait> timedDeferred_;
  uint64_t frame_ = 0;
  double gameTime_ = 0;
  uint64_t sequence_ = 0;
  size_t liveCount_ = 0;
};

}  // namespace seam
