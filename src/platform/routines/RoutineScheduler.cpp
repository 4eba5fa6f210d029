#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>

namespace seam {

namespace {

// Empties the entry of `h` in whichever of the two lists holds it. `filling` only ever holds
// routines still waiting; `draining` may also hold entries already resumed this step, so it is
// checked second.
void Unlist(Routine::Handle h, std::vector<Routine::Handle>& filling,
            std::vector<Routine::Handle>& draining) {
  uint32_t pos = h.promise().listPos;
  if (pos < filling.size() && filling[pos] == h) {
    filling[pos] = {};
  } else if (pos < draining.size() && draining[pos] == h) {
    draining[pos] = {};
  }
}

}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  for (Slot& slot : slots_) {
    if (Routine::Handle h = std::exchange(slot.handle, {})) h.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.handle = h;
  slot.owner = owner;
  h.promise().slot = index;
  auto [owned, added] = byOwner_.try_emplace(owner);
  if (!added && owned->second.empty()) --emptyOwners_;
  owned->second.push_back(index);
  ++liveCount_;
  RoutineHandle handle{index, slot.generation};
  Resume(h);
  return handle;
}

void RoutineScheduler::AfterStep(Routine::Handle h) {
  Promise& p = h.promise();
  if (p.pending == RoutineWait::Done || p.stopRequested) {
    std::exception_ptr error = p.error;
    Finish(h, false);
    if (error) std::rethrow_exception(error);
    return;
  }
  switch (p.pending) {
    case RoutineWait::NextFrame:
      p.listPos = static_cast<uint32_t>(nextFrame_.size());
      nextFrame_.push_back(h);
      return;
    case RoutineWait::EndOfFrame:
      p.listPos = static_cast<uint32_t>(endOfFrame_.size());
      endOfFrame_.push_back(h);
      return;
    case RoutineWait::Seconds:
      ParkTimed(h, p.pendingSeconds);
      return;
    default:
      Finish(h, false);
      throw std::logic_error("a routine may only await EndOfFrame, NextFrame or Seconds");
  }
}

void RoutineScheduler::ParkTimed(Routine::Handle h, double seconds) {
  uint32_t index = h.promise().slot;
  timed_.push_back(
      TimedWait{gameTime_ + seconds, ++sequence_, frame_, index, slots_[index].generation});
  std::push_heap(timed_.begin(), timed_.end(), LaterWake);
}

void RoutineScheduler::Finish(Routine::Handle h, bool parked) {
  Promise& p = h.promise();
  if (parked) {
    if (p.pending == RoutineWait::NextFrame) {
      Unlist(h, nextFrame_, nextFrameDue_);
    } else if (p.pending == RoutineWait::EndOfFrame) {
      Unlist(h, endOfFrame_, endOfFrameSwap_);
    }
    // A timed wait goes stale with the slot's generation.
  }
  uint32_t index = p.slot;
  Slot& slot = slots_[index];
  auto it = byOwner_.find(slot.owner);
  if (it != byOwner_.end()) {
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
    if (list.empty()) {
      // The owner's entry stays, so its next routine costs no allocation; entries left empty
      // by owners long gone are dropped once they are the larger part of the map.
      ++emptyOwners_;
      if (emptyOwners_ > kKeptEmptyOwners && emptyOwners_ * 2 > byOwner_.size()) {
        std::erase_if(byOwner_, [](const auto& entry) { return entry.second.empty(); });
        emptyOwners_ = 0;
      }
    }
  }
  slot.handle = {};
  slot.owner = nullptr;
  ++slot.generation;
  freeSlots_.push_back(index);
  --liveCount_;
  // Locals' destructors run here and may call back into the scheduler.
  h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle.Valid() || handle.index >= slots_.size()) return;
  Slot& slot = slots_[handle.index];
  if (!slot.handle || slot.generation != handle.generation) return;
  Promise& p = slot.handle.promise();
  if (p.pending == RoutineWait::None) {  // its step is running
    p.stopRequested = true;
    return;
  }
  Finish(slot.handle, true);
}

void RoutineScheduler::StopAll(const void* owner) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end() || it->second.empty()) return;
  // The routines running now: a stop runs locals' destructors, which may start or stop routines
  // (a new one may take a freed slot), so the list is taken first, each with its generation.
  // The outermost call keeps its buffer for the next one; a call from inside a stop uses its own.
  std::vector<RoutineHandle> nested;
  std::vector<RoutineHandle>& handles = stopping_ ? nested : stopList_;
  const bool outermost = !stopping_;
  stopping_ = true;
  handles.clear();
  for (uint32_t i : it->second) handles.push_back(RoutineHandle{i, slots_[i].generation});
  for (const RoutineHandle& handle : handles) Stop(handle);
  handles.clear();
  if (outermost) stopping_ = false;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle.Valid() || handle.index >= slots_.size()) return false;
  const Slot& slot = slots_[handle.index];
  return slot.handle && slot.generation == handle.generation;
}

void RoutineScheduler::ResumeList(std::vector<Routine::Handle>& list) {
  // Nothing parks on the list being drained (its waits park on the other one), so it neither
  // grows nor moves while it runs; a stop only empties entries in place.
  Routine::Handle* const begin = list.data();
  Routine::Handle* const end = begin + list.size();
  Routine::Handle* it = begin;
  try {
    for (; it != end; ++it) {
      if (Routine::Handle h = *it) Resume(h);
    }
  } catch (...) {
    // Entries already resumed must not look parked to a later stop.
    std::fill(begin, it + 1, Routine::Handle{});
    throw;
  }
  list.clear();
}

void RoutineScheduler::ResumeFrameStep() {
  // Waits begun during this frame went to nextFrame_ and wait for the next BeginFrame.
  ResumeList(nextFrameDue_);

  timedDeferred_.clear();
  while (!timed_.empty() && timed_.front().wakeTime <= gameTime_) {
    std::pop_heap(timed_.begin(), timed_.end(), LaterWake);
    TimedWait wait = timed_.back();
    timed_.pop_back();
    const Slot& slot = slots_[wait.slot];
    if (!slot.handle || slot.generation != wait.generation) continue;  // stopped since
    if (wait.frameBegan == frame_) {  // began in this frame: never resumes in it
      timedDeferred_.push_back(wait);
      continue;
    }
    Resume(slot.handle);
  }
  for (const TimedWait& wait : timedDeferred_) {
    timed_.push_back(wait);
    std::push_heap(timed_.begin(), timed_.end(), LaterWake);
  }
  timedDeferred_.clear();
}

void RoutineScheduler::ResumeEndOfFrame() {
  endOfFrameSwap_.clear();
  std::swap(endOfFrame_, endOfFrameSwap_);
  ResumeList(endOfFrameSwap_);
}

}  // namespace seam
