#pragma once
// Fingers fed by a platform's events (a window's mouse and touches, a page's canvas) and read
// once a frame as the world's touches. The mouse's held left button is the key kMouse and
// finger 0; other keys are the platform's own touch ids and get fingers 1 and up, counted
// again from 1 once no touch is down. Positions are pixels with the origin at the bottom left.
// Free of SDL: the desktop window and the browser build both use it.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/Input.h"

namespace seam::frontend {

class FingerInput : public InputSource {
 public:
  static constexpr int64_t kMouse = -1;

  // Reports every finger in the order it went down: Began in its first frame (even when it was
  // lifted again inside that frame), then Moved or Stationary, then Ended once, then nothing.
  void Poll(float frameSeconds, InputState& state) override;

  void FingerDown(int64_t key, Vec2 position);
  void FingerMove(int64_t key, Vec2 position);
  void FingerUp(int64_t key, Vec2 position);
  // Every finger lifted (the window or page lost the pointer mid-drag).
  void LiftAll();

 private:
  struct Finger {
    int fingerId;
    Vec2 position, reported;
    bool began = true;   // not reported yet
    bool ended = false;  // lifted; reported as Ended once, then dropped
  };
  std::map<int64_t, Finger> fingers_;
  std::vector<int64_t> order_;  // keys in the order their fingers went down
  int nextId_ = 1;
};

}  // namespace seam::frontend
