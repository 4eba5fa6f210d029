#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>

namespace seam {

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  for (RoutineState& slot : states_) {
    if (slot.live && slot.handle) {
      slot.live = false;
      slot.handle.destroy();
      slot.handle = {};
    }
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
    index = static_cast<uint32_t>(states_.size());
    states_.emplace_back();
    states_.back().index = index;
    slots_.emplace_back();
  }
  RoutineState& st = states_[index];
  st.handle = h;
  slots_[index].owner = owner;
  st.live = true;
  st.running = false;
  st.needsFinish = false;
  st.queued = false;
  byOwner_[owner].push_back(index);
  ++liveCount_;
  RoutineHandle handle{index, slots_[index].generation};
  Resume(st);
  return handle;
}

void RoutineScheduler::ParkTimed(RoutineState& st, double seconds) {
  timed_.push_back(TimedWait{gameTime_ + seconds, ++sequence_, frame_, &st});
  std::push_heap(timed_.begin(), timed_.end(), LaterWake);
}

void RoutineScheduler::Unparkable(RoutineState& st) {
  st.queued = false;
  Finish(st);
  throw std::logic_error("a routine may only await EndOfFrame, NextFrame or Seconds");
}

void RoutineScheduler::AfterStep(RoutineState& st) {
  if (std::exception_ptr error = st.handle.promise().error) {
    Finish(st);
    std::rethrow_exception(error);
  }
  Finish(st);
}

void RoutineScheduler::Finish(RoutineState& st) {
  if (!st.live) return;
  st.live = false;
  --liveCount_;
  auto it = byOwner_.find(slots_[st.index].owner);
  if (it != byOwner_.end()) {
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), st.index), list.end());
    if (list.empty()) byOwner_.erase(it);
  }
  Routine::Handle h = std::exchange(st.handle, {});
  if (!st.queued) Release(st);
  // Locals' destructors run here and may call back into the scheduler.
  h.destroy();
}

void RoutineScheduler::Release(RoutineState& st) {
  ++slots_[st.index].generation;
  slots_[st.index].owner = nullptr;
  freeSlots_.push_back(st.index);
}

void RoutineScheduler::Dequeued(RoutineState& st) {
  st.queued = false;
  if (!st.live) Release(st);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle.Valid() || handle.index >= states_.size()) return;
  RoutineState& st = states_[handle.index];
  if (!st.live || slots_[handle.index].generation != handle.generation) return;
  if (st.running) {
    st.needsFinish = true;
    return;
  }
  Finish(st);
}

void RoutineScheduler::StopAll(const void* owner) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  std::vector<uint32_t> indices = it->second;
  for (uint32_t i : indices) Stop(RoutineHandle{i, slots_[i].generation});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle.Valid() || handle.index >= states_.size()) return false;
  return states_[handle.index].live && slots_[handle.index].generation == handle.generation;
}

size_t RoutineScheduler::CountOwnedBy(const void* owner) const {
  auto it = byOwner_.find(owner);
  return it == byOwner_.end() ? 0 : it->second.size();
}

void RoutineScheduler::ResumeFrameStep() {
  // Waits begun during this frame went to nextFrame_ and wait for the next BeginFrame.
  for (size_t i = 0; i < nextFrameDue_.size(); ++i) {
    RoutineState* st = nextFrameDue_[i];
    if (!st->live) {
      Dequeued(*st);
      continue;
    }
    st->queued = false;
    Resume(*st);
  }
  nextFrameDue_.clear();

  timedDeferred_.clear();
  while (!timed_.empty() && timed_.front().wakeTime <= gameTime_) {
    std::pop_heap(timed_.begin(), timed_.end(), LaterWake);
    TimedWait wait = timed_.back();
    timed_.pop_back();
    RoutineState* st = wait.state;
    if (!st->live) {
      Dequeued(*st);
      continue;
    }
    if (wait.frameBegan == frame_) {  // began in this frame: never resumes in it
      timedDeferred_.push_back(wait);
      continue;
    }
    st->queued = false;
    Resume(*st);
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
  for (RoutineState* st : endOfFrameSwap_) {
    if (!st->live) {
      Dequeued(*st);
      continue;
    }
    st->queued = false;
    Resume(*st);
  }
  endOfFrameSwap_.clear();
}

}  // namespace seam
