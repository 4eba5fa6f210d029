#pragma once
// A number counted up on a label from a start to an end value over `completedTime` seconds,
// while a scale object grows a little and shrinks back once the count is done; the end raises
// `onDone` through the virtual InvokeOnDone, which variants override. A count whose end equals
// its start, or whose duration is not positive, ends in its first step.

#include "platform/core/Vec3.h"
#include "platform/events/SceneEvent.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace seam {

class CountingAnim : public Component {
 public:
  Ref<SceneObject> parentScaleObject;
  Ref<TextLabel> valueText;
  int startValue = 0;
  int endValue = 0;
  float completedTime = 2;
  float speed = 2;
  float countingValue = 0;
  SceneEvent<> onDone;

  CountingAnim& Set(int _startValue, int _endValue);
  // Starts a new, independent count owned by this component.
  void Run();
  // Makes (does not start) a routine that eases the local scale of `parentScaleObject`
  // towards `target`, closing 2 x frame time of the gap per frame, then snaps to it.
  Routine ScaleEnumerator(Vec3 target);
  virtual void InvokeOnDone();

 private:
  Routine Count();
  // Shows `shown` (the running number, never past the end) in the "0" format.
  void Write(double shown);
};

// The counter of the banked diamond total; it behaves exactly as CountingAnim.
class TotalDimaondAnim : public CountingAnim {};

// "0" number format: rounded half away from zero, no decimals or grouping, a minus sign when
// negative (never "-0").
std::string FormatWhole(double value);

}  // namespace seam
