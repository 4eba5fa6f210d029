#pragma once
// The scene-wide reader of the first finger: once per frame it turns the finger's life into
// began, hold (with the seconds held) and end events, and keeps the last touch, the hold time
// and whether the screen is touched. Other fingers are ignored; a cancelled touch ends silently.

#include "movement/DeltaPosition.h"
#include "movement/TouchEvents.h"
#include "platform/core/Vec3.h"
#include "platform/input/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/Instance.h"
#include "platform/scene/Registry.h"

namespace seam {

enum class InputType : int { mobile = 0, pc = 1 };
SEAM_ENUM(InputType, {"mobile", InputType::mobile}, {"pc", InputType::pc})

class TouchController : public Component, public Singleton<TouchController> {
 public:
  InputType inputType = InputType::mobile;
  TouchEvents touchEvents;

  // The first touch as read in the last frame that had one.
  const Touch& touch() const { return touch_; }
  // Seconds the current touch has been held.
  float pressTime() const { return pressTime_; }
  // At least one finger was down in the last processed frame.
  bool isTouch() const { return isTouch_; }
  // Held for longer than one frame: true from the second hold frame on.
  bool canMove() const;
  Vec3 activePosition() const;
  // In pc mode this reads (and turns) the movement record; otherwise the touch's own delta.
  Vec3 getTouchPosition();
  void InvokeEndTouch();

  void OnCreate() override;
  void OnFrame() override;

 private:
  Touch touch_{};
  float pressTime_ = 0;
  bool isTouch_ = false;
  DeltaPosition deltaPosition;
};

}  // namespace seam
