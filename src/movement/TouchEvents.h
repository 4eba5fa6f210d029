#pragma once
// The three events of one touch: it began, it is held (with the hold time in seconds), it
// ended. A value record; copies share the same events and so the same listeners.

#include "platform/events/SceneEvent.h"

namespace seam {

struct TouchEvents {
  SceneEvent<> onBeganTouchEvent;
  SceneEvent<float> onHoldEvent;
  SceneEvent<> onEndTouchEvent;

  void InvokeBeganTouch() const { onBeganTouchEvent.Invoke(); }
  void InvokeHoldTouch(float value) const { onHoldEvent.Invoke(value); }
  void InvokeEndTouch() const { onEndTouchEvent.Invoke(); }
};

}  // namespace seam
