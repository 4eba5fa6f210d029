#include "platform/ads/AdDelivery.h"

#include <vector>

namespace seam {

AdDelivery::AdDelivery(Post post) : post_(std::move(post)), thread_([this] { Run(); }) {}

AdDelivery::~AdDelivery() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void AdDelivery::Schedule(double due, Event event) {
  std::lock_guard lock(mutex_);
  timeline_.emplace(std::make_pair(due, sequence_++), std::move(event));
  if (due < nextDue_.load(std::memory_order_relaxed)) {
    nextDue_.store(due, std::memory_order_release);
  }
}

void AdDelivery::AdvanceTo(double now) {
  // Nothing is due by now: the round would post nothing, so the thread is not woken for it.
  if (now < nextDue_.load(std::memory_order_acquire)) return;
  std::unique_lock lock(mutex_);
  target_ = now;
  const uint64_t ticket = ++requested_;
  wake_.notify_all();
  done_.wait(lock, [&] { return finished_ >= ticket; });
}

size_t AdDelivery::Pending() const {
  std::lock_guard lock(mutex_);
  return timeline_.size();
}

void AdDelivery::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stop_ || requested_ > finished_; });
    if (stop_) return;
    const uint64_t ticket = requested_;
    std::vector<Event> due;
    while (!timeline_.empty() && timeline_.begin()->first.first <= target_) {
      due.push_back(std::move(timeline_.begin()->second));
      timeline_.erase(timeline_.begin());
    }
    nextDue_.store(timeline_.empty() ? std::numeric_limits<double>::infinity()
                                     : timeline_.begin()->first.first,
                   std::memory_order_release);
    // Posting happens outside the lock: the main thread is waiting for this round and a post
    // takes the world's own lock.
    lock.unlock();
    for (Event& e : due) post_(std::move(e));
    lock.lock();
    finished_ = ticket;
    done_.notify_all();
  }
}

}  // namespace seam
