#pragma once
// The page's fingers and mouse as the world's input: each touch of the canvas is a finger of
// its own (1 and up), the mouse's left button held down is finger 0. Positions are canvas
// pixels (CSS pixels times the pixel ratio) with the origin at the bottom left, as Input wants.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/Input.h"

namespace seam::web {

class WebInput : public InputSource {
 public:
  void Poll(float frameSeconds, InputState& state) override;

  void FingerDown(int64_t key, Vec2 position);
  void FingerMove(int64_t key, Vec2 position);
  void FingerUp(int64_t key, Vec2 position);
  // Every finger lifted (the page lost focus or was hidden mid-drag).
  void LiftAll();
  static constexpr int64_t kMouse = -1;

 private:
  struct Finger {
    int fingerId;
    Vec2 position, reported;
    bool began = true;
    bool ended = false;
  };
  std::map<int64_t, Finger> fingers_;
  std::vector<int64_t> order_;
  int nextId_ = 1;
};

}  // namespace seam::web
