#include "frontend/FingerInput.h"

#include <algorithm>

namespace seam::frontend {

void FingerInput::FingerDown(int64_t key, Vec2 position) {
  auto it = fingers_.find(key);
  if (it != fingers_.end()) {
    if (!it->second.ended) return;  // already down
    // Lifted and down again before a frame read the lift: to the game the touch goes on.
    it->second.ended = false;
    it->second.position = position;
    return;
  }
  fingers_[key] = Finger{key == kMouse ? 0 : nextId_++, position, position};
  order_.push_back(key);
}

void FingerInput::FingerMove(int64_t key, Vec2 position) {
  auto it = fingers_.find(key);
  if (it != fingers_.end() && !it->second.ended) it->second.position = position;
}

void FingerInput::FingerUp(int64_t key, Vec2 position) {
  auto it = fingers_.find(key);
  if (it == fingers_.end()) return;
  it->second.position = position;
  it->second.ended = true;
}

void FingerInput::LiftAll() {
  for (auto& [key, f] : fingers_) f.ended = true;
}

void FingerInput::Poll(float frameSeconds, InputState& state) {
  state.touches.clear();
  std::vector<int64_t> gone;
  for (int64_t key : order_) {
    Finger& f = fingers_.at(key);
    Touch t;
    t.fingerId = f.fingerId;
    t.position = f.position;
    t.deltaTime = frameSeconds;
    if (f.began) {
      // A press and lift inside one frame still shows as a press; the lift comes next frame.
      t.phase = TouchPhase::Began;
      f.began = false;
    } else {
      t.deltaPosition = f.position - f.reported;
      if (f.ended) {
        t.phase = TouchPhase::Ended;
        gone.push_back(key);
      } else {
        t.phase = f.position != f.reported ? TouchPhase::Moved : TouchPhase::Stationary;
      }
    }
    f.reported = f.position;
    state.touches.push_back(t);
  }
  for (int64_t key : gone) {
    fingers_.erase(key);
    order_.erase(std::find(order_.begin(), order_.end(), key));
  }
  if (fingers_.empty() || (fingers_.size() == 1 && fingers_.count(kMouse))) nextId_ = 1;
}

}  // namespace seam::frontend
