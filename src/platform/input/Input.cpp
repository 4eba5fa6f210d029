/*
 * Keeps one frame's input state and serves it to callers. OnInput drops the old touches, lets the
 * source refill the state, then offers it to the front layer, which can take the touches and
 * buttons away. The getters read whatever that step left.
 */
#include "platform/input/Input.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace seam {

Input::Input(World& /*world*/) {}

Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) {
    throw std::out_of_range("GetTouch(" + std::to_string(index) + ") with " +
                            std::to_string(TouchCount()) + " touches on the screen");
  }
  return state_.touches[static_cast<size_t>(index)];
}

bool Input::MouseButton(int button) const {
  if (button < 0 || button >= 32) return false;
  return (state_.mouseButtons >> button) & 1u;
}

void Input::SetScreenSize(Vec2 pixels) {
  // Written as a negated test so that a NaN side is refused too.
  if (!(pixels.x >= 1 && pixels.y >= 1)) {
    throw std::invalid_argument("screen size must be at least 1x1 pixels");
  }
  screenSize_ = pixels;
}

void Input::SetSafeArea(SafeAreaInsets insets) {
  for (float* side : {&insets.left, &insets.right, &insets.top, &insets.bottom}) {
    if (!(*side > 0) || !std::isfinite(*side)) *side = 0;
  }
  safeArea_ = insets;
}

void Input::OnInput(World& world) {
  // Without a source the last mouse position stays, but no finger is held.
  state_.touches.clear();
  if (source_) source_->Poll(world.UnscaledFrameTime(), state_);
  // Runs after the poll so the layer sees this frame's touches; the mouse position stays even when
  // it takes them.
  if (front_ && front_->TakeInput(state_, screenSize_)) {
    state_.touches.clear();
    state_.mouseButtons = 0;
  }
}

}  // namespace seam
