/*
 * In mobile mode each frame stores the first touch and branches on its phase, keeping the hold
 * time and the movement record in step with the events it raises. In pc mode OnFrame returns at
 * once, and the position queries answer from the mouse and the movement record instead.
 */
#include "movement/TouchController.h"

#include "platform/scene/World.h"

namespace seam {

void RegisterTouchController(TypeRegistry& types) {
  RegisterComponent<TouchController, Component>(types, "TouchController")
      .Field("inputType", &TouchController::inputType)
      .Field("touchEvents", &TouchController::touchEvents)
      .Method("InvokeEndTouch", &TouchController::InvokeEndTouch);
}

void TouchController::OnCreate() {
  ClaimInstance(*this);
}

bool TouchController::canMove() const {
  // At a steady 0.02 s per frame the first hold frame brings pressTime_ to 0.02, which is not
  // greater than the frame time; the second brings it to 0.04 and the result turns true.
  return isTouch_ && pressTime_ > GetWorld().FrameTime();
}

Vec3 TouchController::activePosition() const {
  switch (inputType) {
    case InputType::mobile:
      return Vec3(touch_.position.x, touch_.position.y, 0);
    case InputType::pc: {
      Vec2 mouse = GetWorld().GetSystem<Input>().MousePosition();
      return Vec3(mouse.x, mouse.y, 0);
    }
  }
  // Reached only if inputType holds a value outside the enum, since both cases return.
  return Vec3::Zero();
}

Vec3 TouchController::getTouchPosition() {
  if (inputType == InputType::pc) return deltaPosition.getTouchPosition();
  return Vec3(touch_.deltaPosition.x, touch_.deltaPosition.y, 0);
}

void TouchController::InvokeEndTouch() {
  touchEvents.InvokeEndTouch();
}

void TouchController::OnFrame() {
  if (inputType != InputType::mobile) return;
  Input& input = GetWorld().GetSystem<Input>();
  int count = input.TouchCount();
  // Set before the early return, so a frame without fingers clears it while touch_ and pressTime_
  // keep their last values.
  isTouch_ = count > 0;
  if (count == 0) return;
  // Stored before the switch because activePosition reads touch_ in mobile mode.
  touch_ = input.GetTouch(0);
  switch (touch_.phase) {
    case TouchPhase::Began:
      deltaPosition.CalculateTouch(activePosition());
      touchEvents.InvokeBeganTouch();
      // Listeners of the began event still see the previous touch's hold time.
      pressTime_ = 0;
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      deltaPosition.CalculateTouch(activePosition());
      // Added before the event, so listeners of the first hold frame receive that frame's time and
      // not 0.
      pressTime_ += GetWorld().FrameTime();
      touchEvents.InvokeHoldTouch(pressTime_);
      break;
    case TouchPhase::Ended:
      touchEvents.InvokeEndTouch();
      break;
    case TouchPhase::Canceled:
      break;
  }
}

}  // namespace seam
