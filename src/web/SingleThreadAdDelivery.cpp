// The browser build runs on one thread (no shared memory needed from the page's server), so the
// simulated network's events are posted by the main thread itself while it moves the network
// time on: the same order (due time, then order scheduled) and the same frame as the threaded
// delivery, without the thread.
#include <vector>

#include "platform/ads/AdDelivery.h"

namespace seam {

AdDelivery::AdDelivery(Post post) : post_(std::move(post)) {}

AdDelivery::~AdDelivery() = default;

void AdDelivery::Schedule(double due, Event event) {
  timeline_.emplace(std::make_pair(due, sequence_++), std::move(event));
}

void AdDelivery::AdvanceTo(double now) {
  target_ = now;
  std::vector<Event> due;
  while (!timeline_.empty() && timeline_.begin()->first.first <= target_) {
    due.push_back(std::move(timeline_.begin()->second));
    timeline_.erase(timeline_.begin());
  }
  for (Event& e : due) post_(std::move(e));
  finished_ = ++requested_;
}

size_t AdDelivery::Pending() const {
  return timeline_.size();
}

void AdDelivery::Run() {}

}  // namespace seam
