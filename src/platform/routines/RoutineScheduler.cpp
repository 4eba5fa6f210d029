#include "platform/routines/RoutineScheduler.h"

#include <algorithm>

namespace seam {

namespace {
// Earliest wake time first; equal times resume in the order their waits began.
bool LaterWake(const RoutineState* a, const RoutineState* b) {
  if (a->wakeTime != b->wakeTime) return a->wakeTime > b->wakeTime;
  return a->sequence > b->sequence;
}
}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  for (RoutineState& slot : slots_) {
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
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    slots_.back().index = index;
  }
  RoutineState& st = slots_[index];
  st.handle = h;
  st.scheduler = this;
  st.owner = owner;
  st.wait = RoutineWait::None;
  st.live = true;
  st.running = false;
  st.needsFinish = false;
  st.queued = false;
  h.promise().state = &st;
  byOwner_[owner].push_back(index);
  ++liveCount_;
  RoutineHandle handle{index, st.generation};
  Resume(st);
  return handle;
}

void RoutineScheduler::ParkTimed(RoutineState& st, double seconds) {
  st.sequence = ++sequence_;
  st.frameBegan = frame_;
  if (st.wait != RoutineWait::Seconds) {  // a routine that awaited something else
    st.queued = false;
    return;
  }
  st.wakeTime = gameTime_ + seconds;
  timed_.push_back(&st);
  std::push_heap(timed_.begin(), timed_.end(), LaterWake);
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
  auto it = byOwner_.find(st.owner);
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
  ++st.generation;
  st.owner = nullptr;
  freeSlots_.push_back(st.index);
}

void RoutineScheduler::Dequeued(RoutineState& st) {
  st.queued = false;
  if (!st.live) Release(st);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle.Valid() || handle.index >= slots_.size()) return;
  RoutineState& st = slots_[handle.index];
  if (!st.live || st.generation != handle.generation) return;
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
  if (!handle.Valid() || handle.index >= slots_.size()) return false;
  const RoutineState& st = slots_[handle.index];
  return st.live && st.generation == handle.generation;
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
  while (!timed_.empty() && timed_.front()->wakeTime <= gameTime_) {
    std::pop_heap(timed_.begin(), timed_.end(), LaterWake);
    RoutineState* st = timed_.back();
    timed_.pop_back();
    if (!st->live) {
      Dequeued(*st);
      continue;
    }
    if (st->frameBegan == frame_) {
      timedDeferred_.push_back(st);
      continue;
    }
    st->queued = false;
    Resume(*st);
  }
  for (RoutineState* st : timedDeferred_) {
    timed_.push_back(st);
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
