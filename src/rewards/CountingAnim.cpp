#include "rewards/CountingAnim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/core/MathUtil.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

void RegisterCountingAnim(TypeRegistry& types) {
  RegisterComponent<CountingAnim, Component>(types, "CountingAnim")
      .Field("parentScaleObject", &CountingAnim::parentScaleObject)
      .Field("valueText", &CountingAnim::valueText)
      .Field("completedTime", &CountingAnim::completedTime)
      .Field("speed", &CountingAnim::speed)
      .Field("onDone", &CountingAnim::onDone)
      .Method("Run", &CountingAnim::Run)
      .Method("InvokeOnDone", &CountingAnim::InvokeOnDone);
}

void RegisterTotalDimaondAnim(TypeRegistry& types) {
  RegisterComponent<TotalDimaondAnim, CountingAnim>(types, "TotalDimaondAnim");
}

std::string FormatWhole(double value) {
  if (std::isnan(value)) return "0";
  double rounded = std::round(value);
  if (rounded == 0) rounded = 0;  // drops the sign of -0
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
  return buffer;
}

CountingAnim& CountingAnim::Set(int _startValue, int _endValue) {
  startValue = _startValue;
  endValue = _endValue;
  return *this;
}

void CountingAnim::Run() {
  StartRoutine(Count());
}

void CountingAnim::InvokeOnDone() {
  onDone.Invoke();
}

void CountingAnim::Write(double shown) {
  if (valueText) valueText->SetText(FormatWhole(shown));
}

Routine CountingAnim::Count() {
  // The difference is taken as 64-bit so that counts across the whole int range cannot overflow.
  const double perSecond =
      static_cast<double>(std::int64_t{endValue} - std::int64_t{startValue}) / completedTime;
  speed = static_cast<float>(perSecond);
  // The running number is kept in double: near 2^24 and above, a float step smaller than half
  // the float spacing would leave it where it is, and the count would never end.
  double value = startValue;
  const double end = endValue;
  countingValue = static_cast<float>(value);
  const RoutineHandle enlarge = StartRoutine(ScaleEnumerator(Vec3{1.3f, 1.3f, 1.3f}));
  // A count that cannot move towards its end (no distance, or a duration that is not positive)
  // would otherwise never finish; it ends in its first step instead.
  const bool canRise = perSecond > 0 && std::isfinite(perSecond);
  while (canRise && value <= end) {
    value += GetWorld().FrameTime() * perSecond;
    countingValue = static_cast<float>(value);
    Write(std::min(value, end));
    co_await EndOfFrame();
  }
  StopRoutine(enlarge);
  StartRoutine(ScaleEnumerator(Vec3::One()));
  startValue = endValue;
  // The last step overshoots the end by up to one frame's worth; the closing write shows the end
  // exactly, also where a float cannot hold it.
  countingValue = static_cast<float>(endValue);
  if (valueText) valueText->SetText(std::to_string(endValue));
  InvokeOnDone();
}

Routine CountingAnim::ScaleEnumerator(Vec3 target) {
  float timer = 0;
  while (timer <= 1) {
    const float frameTime = GetWorld().FrameTime();
    timer += frameTime;
    if (parentScaleObject) {
      Transform& t = parentScaleObject->GetTransform();
      t.SetLocalScale(Vec3::Lerp(t.LocalScale(), target, Clamp01(2 * frameTime)));
    }
    co_await EndOfFrame();
  }
  if (parentScaleObject) parentScaleObject->GetTransform().SetLocalScale(target);
}

}  // namespace seam
