#pragma once
// The simulated network's own thread, which delivers its events the way a real SDK does: off
// the main thread, handed to the world's dispatch of posted work. Its clock is the network's
// time, which the main thread moves on once per frame and then waits until every event due by
// then has been posted, in order of due time (ties in the order scheduled). So the events reach
// the game at the same frame in every run of the same inputs, whatever the thread timing.
// A frame with nothing due leaves the thread asleep: the earliest due time is known without it,
// so moving the clock on then costs one atomic read.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace seam {

class AdDelivery {
 public:
  using Event = std::function<void()>;
  // Posts one event to the main thread; called on the delivery thread, so it must be safe there.
  using Post = std::function<void(Event)>;

  explicit AdDelivery(Post post);
  ~AdDelivery();
  AdDelivery(const AdDelivery&) = delete;
  AdDelivery& operator=(const AdDelivery&) = delete;

  // Main thread: an event for the network time `due`.
  void Schedule(double due, Event event);
  // Main thread: the network time is now `now`; returns once everything due by then is posted.
  void AdvanceTo(double now);
  // Events scheduled and not yet posted.
  size_t Pending() const;

 private:
  void Run();

  Post post_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::multimap<std::pair<double, uint64_t>, Event> timeline_;
  // The due time of the timeline's first event (infinity when it is empty). Written under the
  // mutex; AdvanceTo reads it without, since only the main thread schedules in a run that must
  // repeat, and a schedule from elsewhere is unordered against the frame anyway.
  std::atomic<double> nextDue_{std::numeric_limits<double>::infinity()};
  uint64_t sequence_ = 0;
  double target_ = 0;
  uint64_t requested_ = 0;
  uint64_t finished_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace seam
